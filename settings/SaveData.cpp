#include "settings/SaveData.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kDefaults = "bgm 128\nse 64\ntips on\n";

// Parses like atoi, without its undefined behaviour on overflow: the value
// saturates at the int range.
int ParseInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return static_cast<int>(value);
}

}  // namespace

SaveData::SaveData() {
    Load();
}

SaveData& SaveData::Instance() {
    static SaveData instance;
    return instance;
}

int SaveData::ReadPairs(const std::string& text) {
    std::istringstream in(text);
    std::string key;
    std::string value;
    int pairs = 0;
    while (in >> key && in >> value) {
        entries.emplace(key, value);
        ++pairs;
    }
    return pairs;
}

void SaveData::Load() {
    std::string text;
    std::ifstream file(kFileName, std::ios::in | std::ios::binary);
    if (file) {
        std::vector<char> buffer(kMaxFileBytes);
        file.read(buffer.data(), kMaxFileBytes);
        text.assign(buffer.data(), static_cast<size_t>(file.gcount()));
    }
    if (ReadPairs(text) == 0)
        ReadPairs(kDefaults);
}

void SaveData::Reload() {
    entries.clear();
    Load();
}

std::string SaveData::GetString(const std::string& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? std::string() : it->second;
}

int SaveData::GetInt(const std::string& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? 0 : ParseInt(it->second);
}

void SaveData::SetVolumes(int music, int effect) {
    entries["bgm"] = std::to_string(music);
    entries["se"] = std::to_string(effect);
}

void SaveData::SetTips(bool on) {
    entries["tips"] = on ? "on" : "off";
}

void SaveData::Save() {
    std::string text;
    for (const auto& [key, value] : entries)
        text += key + " " + value + "\n";

    // A file that could not be written in place is left as it is: one that
    // is not ours to write, or a folder of that name. Replacing it by a rename
    // would lose settings that were only unreadable this time.
    struct stat existing {};
    if (stat(kFileName, &existing) == 0 &&
        (!S_ISREG(existing.st_mode) || access(kFileName, W_OK) != 0)) {
        return;
    }

    // The new settings go to a file beside the old one and replace it in one
    // rename, so a crash or a full disk mid-save leaves the old file whole.
    const std::string temporary = std::string(kFileName) + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), kFileName) != 0)
        std::remove(temporary.c_str());
}
