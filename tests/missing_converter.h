#pragma once
// Makes the system's converters look missing, as on a system without glibc's gconv modules. A
// test program that links missing_converter.cpp has its own iconv_open in front of the C
// library's; it hands every call on until pretend_converters_missing is called.

namespace quiz::testing {

void pretend_converters_missing();

}  // namespace quiz::testing
