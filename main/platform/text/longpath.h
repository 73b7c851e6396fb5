// The long form of a path: every element as the file system stores it.
// Paths are in the file system's encoding (UTF-8) with '/' separators.
#pragma once

#include <string>

namespace tovali {

// The name under which the file system stores the entry the path names (its
// last element), or empty when there is no such entry. A symbolic link is an
// entry of its own, even when it leads nowhere. The root has no name.
std::string GetLongFileName(const std::string& path);

// The path with every element as the file system stores it, without a trailing
// '/'. A relative path is completed against the current folder. Where an
// element is not found, the path up to it stands as given. "" gives "" and
// "/" gives "/"; repeated separators count as one.
std::string ExpandLongPath(const std::string& path);

}  // namespace tovali
