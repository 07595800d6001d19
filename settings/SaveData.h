// The game's only persistent state: "savedata.txt", key and value tokens in
// pairs. Read once when the store is first used (before the entry runs, since
// the master volumes come from it) and written once, when the program ends.
#pragma once

#include <map>
#include <string>

class SaveData {
public:
    // Keys in byte order, unique, case-sensitive; values kept as text.
    std::map<std::string, std::string> entries;

    static SaveData& Instance();

    std::string GetString(const std::string& key) const;
    // Leading white space, an optional sign, then digits; 0 when there are none.
    int GetInt(const std::string& key) const;
    void SetVolumes(int music, int effect);
    void SetTips(bool on);
    void Save();

    // Reads "savedata.txt" again, as at start-up. For tests.
    void Reload();

    static constexpr const char* kFileName = "savedata.txt";
    // A settings file is a few dozen bytes; past this much the rest is not
    // read, so a runaway file cannot eat the memory.
    static constexpr long kMaxFileBytes = 1 << 20;

private:
    SaveData();
    void Load();
    // Reads pairs from text; the first occurrence of a key wins. Returns how
    // many pairs were read.
    int ReadPairs(const std::string& text);
};
