// UTF-8 inside the game, UTF-16 at the Windows calls.
#pragma once

#include <string>

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
// The system's words for an error code, in UTF-8, without the final full stop.
std::string SystemErrorText(unsigned long code);
