// Decoded pictures and sounds shared between loads of the same file. Loading
// a file reads its bytes every time; when the same path holds the same bytes
// as an earlier load, the decoded copy is shared instead of decoded again.
// Every load still makes its own handle with its own state: the shared copy
// is never changed (a picture is copied before anything draws into it).
//
// A copy lives as long as a handle holds it, and a few recently released ones
// (up to kIdleBudget bytes, least recently used first out) wait for the next
// load: the game frees a screen's pictures and sounds when it leaves the
// screen and loads them again when it comes back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace kit {

struct DecodedKey {
    std::string path;   // with "\" written as "/"
    uint64_t hash = 0;  // of the file's bytes
    size_t size = 0;    // of the file's bytes
    int kind = 0;       // what the bytes were decoded to (a picture, a sound at a rate)

    bool operator==(const DecodedKey&) const = default;
};

DecodedKey MakeDecodedKey(const char* path, const std::vector<uint8_t>& bytes, int kind);

class DecodedCache {
public:
    // Released copies kept for the next load, at most this many bytes.
    static constexpr size_t kIdleBudget = size_t(8) << 20;

    static DecodedCache& Instance();

    // The copy decoded from `key`, or null.
    std::shared_ptr<void> Find(const DecodedKey& key);
    void Insert(const DecodedKey& key, std::shared_ptr<void> value, size_t bytes);
    // Drops the released copies beyond the budget; call after freeing handles.
    void Trim();
    void Clear();

    size_t IdleBytes() const;
    size_t EntryCount() const { return entries_.size(); }

    // Off, every load decodes its file anew (for benchmarks to compare).
    bool enabled = true;

private:
    struct Entry {
        DecodedKey key;
        std::shared_ptr<void> value;
        size_t bytes = 0;
    };
    std::list<Entry> entries_;  // most recently used first
};

// The pictures (".png" and ".bmp" files) of the archive that serves `folder`,
// in the order the archive lists them; empty without an archive.
std::vector<std::string> ArchivedPictures(const char* folder);
// Decodes a picture into the copies loads share, unless it is there already:
// the game's first load of it then finds it decoded. Where a frame's time
// is all there is, the page does this with the time its frames leave over.
void WarmPicture(const std::string& path);

}  // namespace kit
