// The one call through which a save writes its bytes. Reached through a
// pointer, which a test may point at its own writer: Wine has no small
// volume to fill, so a test stands for a full disk this way.
#pragma once

#include <windows.h>

namespace save_file {

// Writes up to `count` bytes to `file` as WriteFile does, `written` telling
// how many went; FALSE with the reason in GetLastError.
using BytesWriter = BOOL (*)(HANDLE file, const void* bytes, DWORD count, DWORD* written);
BOOL SystemWrite(HANDLE file, const void* bytes, DWORD count, DWORD* written);
extern BytesWriter writeBytes;

}  // namespace save_file
