#include "platform/DataFile.h"

#include "archive/ArchiveLayer.h"
#include "platform/Kit.h"

namespace kit {

bool ReadDataFile(const char* path, std::vector<uint8_t>& out) {
    if (path == nullptr) {
        out.clear();
        return false;
    }
    return archive::ArchiveLayer::Instance().ReadFile(path, out);
}

}  // namespace kit

int SetDXArchiveExtension(const char* extension) {
    archive::ArchiveLayer::Instance().SetExtension(extension);
    return 0;
}

int SetDXArchiveKeyString(const char* keyString) {
    archive::ArchiveLayer::Instance().SetKeyString(keyString);
    return 0;
}
