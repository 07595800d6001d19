// Where the Windows game lies and where it keeps the player's settings.
#pragma once

#include <string>

// The folder of the running executable, without a final separator.
std::wstring ExecutableFolder();
// Whether this is the installed game (its uninstaller lies beside it) rather
// than the portable folder of the zip.
bool InstalledGame();
// %APPDATA%\Nightglaze, made when missing.
std::wstring UserSettingsFolder();
