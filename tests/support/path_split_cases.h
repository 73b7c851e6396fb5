// The folder/name split every part of the tree must agree on, as one table:
// the folder keeps its closing '/', a bare name has no folder, and a path
// ending in '/' names no file.
#pragma once

namespace tovali::test {

struct PathSplitCase {
    const char* path;
    const char* folder;
    const char* name;
};

inline constexpr PathSplitCase kPathSplitCases[] = {
    {"", "", ""},
    {"a.txt", "", "a.txt"},
    {"/", "/", ""},
    {"/a.txt", "/", "a.txt"},
    {"dir/", "dir/", ""},
    {"dir/sub/", "dir/sub/", ""},
    {"dir/a.txt", "dir/", "a.txt"},
    {"/home/user/a.txt", "/home/user/", "a.txt"},
    {"./a.txt", "./", "a.txt"},
    {"a//b", "a//", "b"},
    {".hidden", "", ".hidden"},
    // Shift_JIS names: no byte of a double-byte character is '/'.
    {"\x83\x65\x83\x4c/\x83\x58\x83\x67.txt", "\x83\x65\x83\x4c/", "\x83\x58\x83\x67.txt"},
};

}  // namespace tovali::test
