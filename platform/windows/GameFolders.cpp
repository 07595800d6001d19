/*
 * Derives the executable's folder, tests for an uninstaller in it, and falls back to it for
 * settings when the roaming folder is unavailable.
 */
#include "platform/windows/GameFolders.h"

#include <windows.h>

#include <shlobj.h>

std::wstring ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return L".";
        // A cut-off path returns the full buffer size, so only a smaller length is complete: 300
        // characters give 260, then fit in 520.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? L"." : path.substr(0, cut);
}

bool InstalledGame() {
    // Looked up once; later calls reuse the answer.
    static const bool installed = [] {
        const std::wstring uninstaller = ExecutableFolder() + L"\\Uninstall.exe";
        return GetFileAttributesW(uninstaller.c_str()) != INVALID_FILE_ATTRIBUTES;
    }();
    return installed;
}

std::wstring UserSettingsFolder() {
    PWSTR roaming = nullptr;
    std::wstring folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming) == S_OK)
        folder = roaming;
    // Must be freed even after a failed call; null is accepted.
    CoTaskMemFree(roaming);
    if (folder.empty())
        return ExecutableFolder();
    folder += L"\\Nightglaze";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}
