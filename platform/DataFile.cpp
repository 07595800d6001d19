#include "platform/DataFile.h"

#include <cstdio>
#include <string>

#include "platform/Kit.h"

namespace kit {

bool ReadDataFile(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (path == nullptr) return false;
    std::string plain(path);
    for (char& c : plain) {
        if (c == '\\') c = '/';
    }
    FILE* file = std::fopen(plain.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        out.insert(out.end(), buffer, buffer + got);
    }
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

}  // namespace kit

int SetDXArchiveExtension(const char*) { return 0; }
int SetDXArchiveKeyString(const char*) { return 0; }
