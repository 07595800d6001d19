/*
 * Turns a path as the game writes it into either an entry of an archive or a plain file on disk,
 * then opens or reads it. Open, ReadFile and ArchivedFiles all go through Resolve, which tries the
 * last archive used before it walks the folders and opens archives on the way. One mutex guards
 * the settings, the cache of archives and the memory of the last one. It is not recursive: Resolve
 * takes it itself, while OpenArchive and DropUnused expect their caller to hold it.
 */
#include "archive/ArchiveLayer.h"

#include <algorithm>

#include "archive/ArchiveName.h"
#include "archive/ArchivePath.h"

namespace archive {

ArchiveLayer& ArchiveLayer::Instance() {
    static ArchiveLayer layer;
    return layer;
}

void ArchiveLayer::SetExtension(const char* extension) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text = extension == nullptr ? "" : extension;
    if (text.size() > kMaxExtension)
        text.clear();
    extension_ = text;
    // Without this the shortcut in Resolve would go on serving a folder from an archive found
    // under the former extension.
    DropUnused();
}

void ArchiveLayer::SetKeyString(const char* keyString) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text = keyString == nullptr ? "" : keyString;
    // Nothing is lost to the key: it takes one character for each of its twelve bytes, so later
    // ones would never be reached.
    if (text.size() > kMaxKeyString)
        text.resize(kMaxKeyString);
    keyString_ = text;
    DropUnused();
}

std::string ArchiveLayer::Extension() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return extension_.empty() ? "DXA" : extension_;
}

std::string ArchiveLayer::KeyString() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keyString_;
}

void ArchiveLayer::Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    DropUnused();
}

size_t ArchiveLayer::OpenArchiveCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return archives_.size();
}

// The last archive has to be let go first, since lastArchive_ is a reference too and would lift
// its count to 2.
void ArchiveLayer::DropUnused() {
    lastPrefix_.clear();
    lastArchive_.reset();
    for (auto it = archives_.begin(); it != archives_.end();) {
        // Held only by this cache: no stream is reading it.
        if (it->second.use_count() == 1) {
            it = archives_.erase(it);
        } else {
            ++it;
        }
    }
}

// Null when the file does not open as an archive or the cache is full of archives in use; Resolve
// then carries on with the plain folder.
std::shared_ptr<Archive> ArchiveLayer::OpenArchive(const std::string& realPath) {
    const auto found = archives_.find(realPath);
    if (found != archives_.end())
        return found->second;
    if (archives_.size() >= kMaxArchives) {
        // DropUnused clears the last archive, so it is set aside and put back. The copy also keeps
        // its count above 1, which saves it from the sweep.
        const std::vector<std::string> keep = lastPrefix_;
        const std::shared_ptr<Archive> keepArchive = lastArchive_;
        DropUnused();
        lastPrefix_ = keep;
        lastArchive_ = keepArchive;
        if (archives_.size() >= kMaxArchives)
            return nullptr;
    }
    std::shared_ptr<Archive> archive = Archive::Open(realPath, ArchiveKey::FromString(keyString_));
    // Failures are not remembered, so such a file is tried again at the next lookup.
    if (archive)
        archives_[realPath] = archive;
    return archive;
}

// On success either `archive` and `entry` or `plainPath` is set. With extension "dat",
// "C:/game/data/star.png" tries C:/game.dat, then C:/game/data.dat, and looks for "star.png" in
// the latter.
bool ArchiveLayer::Resolve(const char* path, Resolved& resolved) {
    std::vector<std::string> components;
    if (!AbsoluteComponents(path, components))
        return false;
    std::vector<std::string> upper;
    upper.reserve(components.size());
    for (const std::string& part : components)
        upper.push_back(UpperAscii(part));

    std::lock_guard<std::mutex> lock(mutex_);
    // The archive that served the last file most likely serves this one.
    if (lastArchive_ && lastPrefix_.size() < upper.size() &&
        std::equal(lastPrefix_.begin(), lastPrefix_.end(), upper.begin())) {
        const std::vector<std::string> rest(components.begin() + ptrdiff_t(lastPrefix_.size()),
                                            components.end());
        // Set before the search, so that a caller learns which archive serves the path even when
        // the entry is missing.
        resolved.archive = lastArchive_;
        return lastArchive_->Find(rest, resolved.entry);
    }

    const std::string extension = extension_.empty() ? "DXA" : extension_;
    // Each folder along the path, never the file itself, may be an archive:
    // the folder "data" is the archive "data.dat" in the folder above it.
    size_t first = 0;
    std::string dir = RootOf(components, first);
    for (size_t k = first; k + 1 < components.size(); ++k) {
        std::string candidate;
        if (FindCaseless(dir, components[k] + "." + extension, candidate) &&
            KindOf(candidate) == PathKind::File) {
            if (std::shared_ptr<Archive> archive = OpenArchive(candidate)) {
                lastPrefix_.assign(upper.begin(), upper.begin() + ptrdiff_t(k + 1));
                lastArchive_ = archive;
                const std::vector<std::string> rest(components.begin() + ptrdiff_t(k + 1),
                                                    components.end());
                resolved.archive = archive;
                // Found an archive: the file is in it or nowhere.
                return archive->Find(rest, resolved.entry);
            }
        }
        std::string next;
        if (!FindCaseless(dir, components[k], next) || KindOf(next) != PathKind::Folder) {
            return false;
        }
        dir = next;
    }
    std::string plain;
    if (!FindCaseless(dir, components.back(), plain) || KindOf(plain) != PathKind::File) {
        return false;
    }
    resolved.plainPath = plain;
    return true;
}

std::vector<std::string> ArchiveLayer::ArchivedFiles(const char* folder) {
    std::vector<std::string> files;
    // Resolving a file of the folder finds the archive that serves it,
    // whether or not the archive holds that file: "*" is no file's name.
    Resolved resolved;
    // The result is ignored on purpose: the lookup is expected to fail, and only `archive`
    // matters.
    Resolve((std::string(folder) + "\\*").c_str(), resolved);
    if (!resolved.archive)
        return files;
    std::vector<Archive::Item> items;
    resolved.archive->List(items);
    for (const Archive::Item& item : items) {
        if (item.entry.IsDirectory())
            continue;
        std::string path = std::string(folder) + "\\" + item.path;
        // Covers the folder part as well, so "a/b" comes out as "a\b".
        std::replace(path.begin(), path.end(), '/', '\\');
        files.push_back(std::move(path));
    }
    return files;
}

bool ArchiveLayer::Open(const char* path, DataStream& stream) {
    // Closed first, so a failed lookup does not leave the previous file open.
    stream.Close();
    Resolved resolved;
    if (!Resolve(path, resolved))
        return false;
    // The lock is already released here; the reference in `resolved` keeps the archive alive if
    // Forget runs meanwhile.
    if (resolved.archive)
        return stream.OpenArchived(resolved.archive, resolved.entry);
    return stream.OpenPlain(resolved.plainPath);
}

bool ArchiveLayer::ReadFile(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    Resolved resolved;
    if (!Resolve(path, resolved))
        return false;
    // A whole file goes straight into `out`, without a stream's own copy.
    if (resolved.archive)
        return resolved.archive->ReadFile(resolved.entry, out);
    DataStream stream;
    return stream.OpenPlain(resolved.plainPath) && stream.ReadAll(out);
}

}  // namespace archive
