// Folders of their own: the part of System (platform/System.hpp) that makes
// a folder with a name no other process has or gets, and removes a folder
// with what it holds. Defined in files.cpp.
#pragma once

#include <string>

namespace System {

// Makes a new directory only the user may enter, named by the prefix and six
// characters chosen so that no directory of that name existed (the name is
// never one another process made or may make); its name, or "" when none
// can be made.
std::string makeUniqueDirectory(const std::string& prefix);
// Removes the directory with everything in it; a symbolic link in it is
// removed itself, never followed. 0 on success, -1 otherwise.
long removeDirectoryTree(const std::string& path);

}  // namespace System
