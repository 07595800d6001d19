// Paths as the game writes them, made absolute, and found on a file system
// that, unlike the one the game was made for, tells upper and lower case
// apart.
#pragma once

#include <string>
#include <vector>

namespace archive {

// The folders and name of `path` from the root down: relative paths start
// at the working directory, "\" and "/" both separate, "." and ".." are
// resolved. False when the working directory is unknown or nothing remains.
bool AbsoluteComponents(const char* path, std::vector<std::string>& components);

// Finds `name` in the folder `dir` regardless of case, preferring the exact
// spelling. `actual` receives dir joined with the name as it is on disk.
bool FindCaseless(const std::string& dir, const std::string& name, std::string& actual);

enum class PathKind { Missing, File, Folder, Other };
PathKind KindOf(const std::string& path);

}  // namespace archive
