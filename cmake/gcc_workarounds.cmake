# Warnings that a compiler gives wrongly, silenced where they arise.

# GCC 12 at -O3 reports false -Wrestrict overlaps inside std::string's copying wherever texts are
# put together from parts (GCC bug 105651); later GCCs do not.
function(quiz_without_false_restrict_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
