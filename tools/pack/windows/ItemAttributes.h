// The one place the unpack learns what it has opened: a folder or a file, a
// reparse point (a symbolic link or a junction) or not. Reached through a
// pointer, which a test may point at its own reader: Wine makes no links
// or junctions, so a test shows the unpack a reparse point this way.
#pragma once

#include <windows.h>

namespace pack_files {

// The FILE_ATTRIBUTE_ bits of the item open as `handle`, or
// INVALID_FILE_ATTRIBUTES with the reason in GetLastError.
using ItemAttributesReader = DWORD (*)(HANDLE handle);
DWORD SystemItemAttributes(HANDLE handle);
extern ItemAttributesReader itemAttributes;

}  // namespace pack_files
