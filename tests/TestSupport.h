// Helpers shared by the tests: a headless kit session and scripted input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Headless.h"
#include "platform/Kit.h"

namespace test {

// A headless kit session for one test: fixed seed, trace on, the game's
// settings and input latches back to a clean start. Ends the kit when it goes.
class HeadlessSession {
public:
    explicit HeadlessSession(int64_t seed = 12345, bool withFont = true);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    bool initialised = false;
};

// Clears the press and release latches of the keyboard and the mouse, so a
// test does not inherit what an earlier test in the same process left.
void ResetInputLatches();

// Writes `text` to "savedata.txt" in the working directory (or removes the
// file when `text` is null) and makes the store and the master volumes read
// it again, as at start-up.
void SetSaveFile(const char* text);
std::string ReadFile(const std::string& path);

// The trace entries with the given op.
std::vector<kit::TraceEntry> TraceOf(const std::string& op);
// Every traced op except DrawPixel, in order; handy for order checks.
std::vector<std::string> TraceOps(bool withPixels = false);

// Runs the test in a fresh, empty working directory, removed afterwards with
// everything in it. With `linkData` its data/ points to the data the tests
// normally see; without it, every image and sound is missing.
class ScopedWorkDir {
public:
    explicit ScopedWorkDir(bool linkData = false);
    ~ScopedWorkDir();
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    std::string path;
    std::string previous;
};

// Sets an environment variable for a while: the value it had before (or its
// absence) comes back when this goes, so a later test in the same process
// sees the environment the test harness set.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    std::string name;
    std::string previous;
    bool hadValue = false;
};

// A frame-by-frame input script: at the start of frame n (n = flips so far),
// the step for n, if any, sets the whole input state.
struct InputStep {
    int frame = 0;
    int mouseX = 0;
    int mouseY = 0;
    int buttons = 0;
    std::vector<int> keys;
    bool close = false;
};
void RunScript(const std::vector<InputStep>& steps);

}  // namespace test
