// File names of every shape the programs meet: bytes that are not UTF-8 (a
// Shift_JIS name from an archive made on another system, a stray byte pair)
// and a UTF-8 Japanese name as the control.
#pragma once

#include <string>
#include <vector>

namespace tovali::test {

struct ByteName {
    const char* shape;
    std::string name;
};

inline const std::vector<ByteName> kByteNames = {
    {"Shift_JIS", "sjis_\x83\x65\x83\x58\x83\x67.txt"},
    {"bad bytes", "bad_\xff\xfe.txt"},
    {"UTF-8", "utf8_\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.txt"},
};

}  // namespace tovali::test
