/*
 * Holds the settings as text in one map, filled from the file when the single instance is built.
 * Getters look values up there and setters overwrite them there; nothing reaches the disk until
 * Save writes the whole map back.
 */
#include "settings/SaveData.h"

#include <cstdio>
#include <sstream>

#include "platform/SaveFile.h"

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
        // The cap is one above the largest int so that -2147483648 survives the negation; a
        // positive 2147483648 is cut to 2147483647 below. Capping after each digit keeps long
        // digit runs from overflowing.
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
    // A last key without a value is dropped: "bgm 10 se" counts as one pair.
    while (in >> key && in >> value) {
        entries.emplace(key, value);
        ++pairs;
    }
    return pairs;
}

void SaveData::Load() {
    std::string text;
    if (!ReadFileHead(SettingsFilePath(kFileName), kMaxFileBytes, text))
        text.clear();
    // The defaults replace only a file without pairs: after "bgm 10" alone, GetInt("se") gives 0.
    if (ReadPairs(text) == 0)
        ReadPairs(kDefaults);
}

void SaveData::Reload() {
    // Loading never overwrites a key already in the map, so old values would survive without this.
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
    // Pairs from the file that no setter touched are written back too.
    for (const auto& [key, value] : entries)
        text.append(key).append(" ").append(value).append("\n");

    const SaveFileResult saved = SaveFileWhole(SettingsFilePath(kFileName), text);
    if (!saved.done)
        std::fprintf(
            stderr,
            "nightglaze: the settings could not be saved to \"%s\" (%s); it keeps what it held\n",
            saved.target.c_str(), saved.reason.c_str());
}
