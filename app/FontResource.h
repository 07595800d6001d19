// The game's private font, registered for this process only while the entry
// runs, and selected as the face of all text. Registered from the plain file,
// never from the archive: the system reads it by its path.
#pragma once

class FontResource {
public:
    const char* fileName;

    FontResource();
    ~FontResource();
    FontResource(const FontResource&) = delete;
    FontResource& operator=(const FontResource&) = delete;
};
