# Script mode: writes IN as a byte array to OUT_CPP, with its declaration in OUT_H.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Break the initialiser into lines so compilers and editors stay comfortable.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT_H}" "#pragma once\n#include <span>\nnamespace wendle::assets {\nextern const std::span<const unsigned char> ${NAME};\n}\n")
file(WRITE "${OUT_CPP}" "#include \"embed/${NAME}.h\"\nnamespace wendle::assets {\nnamespace {\nalignas(16) const unsigned char data[${size} + 1] = {\n${bytes}0};\n}\nconst std::span<const unsigned char> ${NAME}{data, ${size}};\n}\n")
