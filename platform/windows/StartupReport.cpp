#include "platform/StartupReport.h"

#include <cstdio>

#include <windows.h>

#include "platform/windows/WideText.h"

namespace {

// A program linked for the GUI subsystem has no console to read the error
// in; the tests and the tools are console programs and never show a box.
bool HasNoConsole() {
    const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

}  // namespace

void ReportStartupFailure(const std::string& message) {
    std::fprintf(stderr, "nightglaze: %s\n", message.c_str());
    std::fflush(stderr);
    if (HasNoConsole()) {
        const std::wstring text = Widen("Nightglaze cannot start: " + message + ".");
        MessageBoxW(nullptr, text.c_str(), L"Nightglaze", MB_OK | MB_ICONERROR);
    }
}
