// Paths as the game writes them, made absolute, and found on a file system
// that, unlike the one the game was made for, tells upper and lower case
// apart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace archive {

// The folders and name of `path` from the root down: relative paths start
// at the working directory, "\" and "/" both separate, "." and ".." are
// resolved. Paths are UTF-8; on Windows the first component is the drive. False when the working
// directory is unknown or nothing remains.
bool AbsoluteComponents(const char* path, std::vector<std::string>& components);

// The folder the components start from ("/", or a drive's root such as
// "C:/"), and in `first` the index of the first component below it.
std::string RootOf(const std::vector<std::string>& components, size_t& first);

// Finds `name` in the folder `dir` regardless of case, preferring the exact
// spelling. `actual` receives dir joined with the name as it is on disk.
bool FindCaseless(const std::string& dir, const std::string& name, std::string& actual);

enum class PathKind { Missing, File, Folder, Other };
PathKind KindOf(const std::string& path);

}  // namespace archive
