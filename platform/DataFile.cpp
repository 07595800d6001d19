/*
 * Sends the kit's file reads to the one shared archive layer, turning null paths away first;
 * sounds are also looked for in several places.
 */
#include "platform/DataFile.h"

#include "archive/ArchiveLayer.h"
#include "platform/Kit.h"
#include "platform/SoundPlaces.h"

namespace kit {

bool ReadDataFile(const char* path, std::vector<uint8_t>& out) {
    if (path == nullptr) {
        out.clear();
        return false;
    }
    return archive::ArchiveLayer::Instance().ReadFile(path, out);
}

std::unique_ptr<archive::DataStream> OpenDataFile(const char* path) {
    auto stream = std::make_unique<archive::DataStream>();
    if (path == nullptr || !archive::ArchiveLayer::Instance().Open(path, *stream))
        return nullptr;
    return stream;
}

std::unique_ptr<archive::DataStream> OpenSoundFile(const char* path) {
    if (path == nullptr)
        return nullptr;
    // Places are tried in order and the first that opens wins. When none does, a true
    // AwaitLateData starts the whole list again, so earlier places keep their precedence.
    do {
        for (const std::string& place : SoundPlaces(path)) {
            if (auto stream = OpenDataFile(place.c_str()))
                return stream;
        }
    } while (AwaitLateData());
    return nullptr;
}

}  // namespace kit

// Returns 0 whatever the layer makes of the value.
int SetDXArchiveExtension(const char* extension) {
    archive::ArchiveLayer::Instance().SetExtension(extension);
    return 0;
}

int SetDXArchiveKeyString(const char* keyString) {
    archive::ArchiveLayer::Instance().SetKeyString(keyString);
    return 0;
}
