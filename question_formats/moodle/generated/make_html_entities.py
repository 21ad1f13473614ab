#!/usr/bin/python3
"""Writes html_entities.cpp, beside this script: HTML's named character references, by name.

The list is the one Python keeps (html.entities.html5), which is HTML's own: names with their
;', and the legacy ones that HTML also reads without it. To make the table again, in this folder:
    ./make_html_entities.py > html_entities.cpp && clang-format -i html_entities.cpp
"""

import html.entities
import sys


def main():
    references = sorted(html.entities.html5.items())
    out = sys.stdout
    out.write("// Made by make_html_entities.py, beside it, from Python %d.%d's html.entities.html5;"
              " do not edit.\n" % sys.version_info[:2])
    out.write('\n#include "question_formats/moodle/html_entities.h"\n\nnamespace quiz::formats {\n\n')
    # constinit has the compiler lay the table out: without it GCC 12 builds it with code run at
    # start-up, and takes half a minute to compile that code.
    out.write("constinit const NamedCharacter kNamedCharacters[kNamedCharacterCount] = {\n")
    for name, text in references:
        points = [ord(c) for c in text] + [0] * (2 - len(text))
        out.write('    {"%s", 0x%X, 0x%X},\n' % (name, points[0], points[1]))
    out.write("};\n\n}  // namespace quiz::formats\n")
    # html_entities.h gives the count and the longest name.
    if len(references) != 2231 or max(len(name) for name, _ in references) != 32:
        sys.exit("expected HTML's 2231 named character references, the longest of 32 characters")


main()
