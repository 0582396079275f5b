# Wraps a text file into a C++ header as one raw string literal, so that the
# program can parse it while compiling. Run as
#   cmake -DINPUT=file.txt -DOUTPUT=header.h -DNAME=identifier -P embedtext.cmake
# The header is rewritten only when its content changes.
file(READ "${INPUT}" text)
string(FIND "${text}" ")text\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the sequence )text\" that would end the string literal")
endif()
file(WRITE "${OUTPUT}.new"
    "// Made by the build from ${INPUT}; edit that file, not this one.\n"
    "#pragma once\n"
    "constexpr char ${NAME}[] = R\"text(${text})text\";\n")
configure_file("${OUTPUT}.new" "${OUTPUT}" COPYONLY)
file(REMOVE "${OUTPUT}.new")
