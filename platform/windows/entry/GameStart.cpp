// The Windows game's start, before anything else of the program runs
// (the settings are read by static initialisers): the game works in the
// folder of its executable, whatever folder Windows starts it in, as the
// portable folder of the zip expects; without its data it says so in a
// message box instead of opening an empty window.
#include <string>

#include <windows.h>

#include "platform/StartupReport.h"
#include "platform/windows/GameFolders.h"
#include "platform/windows/WideText.h"

namespace {

struct GameStart {
    GameStart() {
        const std::wstring folder = ExecutableFolder();
        SetCurrentDirectoryW(folder.c_str());
        for (const wchar_t* needed : {L"data.dat", L"data\\cinecaption227.ttf"}) {
            if (GetFileAttributesW(needed) == INVALID_FILE_ATTRIBUTES) {
                ReportStartupFailure("the game's data is missing: " + Narrow(folder) + "\\" +
                                     Narrow(needed) + "; unpack the whole zip or reinstall");
                ExitProcess(1);
            }
        }
    }
};

__attribute__((init_priority(101))) GameStart gameStart;

}  // namespace
