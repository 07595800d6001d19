// Loads of the same file share one decoded copy, but every load is its own
// handle: changing one picture or playing one sound leaves the others alone,
// and a file whose bytes change is decoded anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveWriter.h"
#include "platform/DecodedCache.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "tests/ArchiveSupport.h"
#include "tests/TestSupport.h"

namespace {

class KitDecodedCache : public ::testing::Test {
protected:
    void SetUp() override {
        kit::ResetForTests();
        kit::UseHeadless(true);
        ASSERT_EQ(DxLib_Init(), 0);
        SetDrawScreen(DX_SCREEN_BACK);
    }
    void TearDown() override {
        kit::ResetForTests();
        std::remove(kPicture);
        std::remove(kSound);
    }
    // A picture file of the frame with one line drawn in `colour`.
    static void WritePicture(unsigned colour) {
        ClearDrawScreen();
        DrawLine(0, 10, 639, 10, colour);
        ASSERT_TRUE(kit::SaveFramePng(kPicture));
        ClearDrawScreen();
    }
    static void WriteSound(int16_t level) {
        std::string out = "RIFF";
        auto put = [&out](uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        constexpr uint32_t kFrames = 4000;
        put(36 + kFrames * 2, 4);
        out += "WAVEfmt ";
        for (uint32_t v : {16u, 1u | (1u << 16), 44100u, 88200u, 2u | (16u << 16)})
            put(v, 4);
        out += "data";
        put(kFrames * 2, 4);
        for (uint32_t i = 0; i < kFrames; ++i)
            put(static_cast<uint16_t>(level), 2);
        std::ofstream(kSound, std::ios::binary) << out;
    }
    static std::vector<uint32_t> Pixels(int handle) {
        return kit::ImagePixels(handle, nullptr, nullptr);
    }

    static constexpr const char* kPicture = "kit_shared_picture.png";
    static constexpr const char* kSound = "kit_shared_sound.wav";
};

TEST_F(KitDecodedCache, PicturesOfOneFileShareTheDecodeAndStayTheirOwn) {
    WritePicture(0xFF8000);
    kit::EnableTrace(true);
    const int a = LoadGraph(kPicture);
    const int b = LoadGraph(kPicture);
    const int mask = LoadBlendGraph(kPicture);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(mask, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, mask);
    EXPECT_EQ(kit::LiveImageCount(), 3);
    EXPECT_EQ(kit::DecodedCache::Instance().EntryCount(), 1u);  // decoded once
    const std::vector<kit::TraceEntry>& trace = kit::Trace();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0].op, "LoadGraph");
    EXPECT_EQ(trace[1].args[0], double(b));
    EXPECT_EQ(trace[2].op, "LoadBlendGraph");
    kit::EnableTrace(false);

    const std::vector<uint32_t> original = Pixels(a);
    ASSERT_EQ(original[10 * 640 + 5], 0xFFFF8000u);
    // Capturing into one and blurring another changes those two only.
    DrawPixel(3, 3, 0x00FF00);
    ASSERT_EQ(GetDrawScreenGraph(0, 0, 640, 480, a, TRUE), 0);
    EXPECT_EQ(Pixels(a)[3 * 640 + 3], 0xFF00FF00u);
    ASSERT_EQ(GraphFilter(b, DX_GRAPH_FILTER_GAUSS, 8, 50), 0);
    EXPECT_NE(Pixels(b), original);
    EXPECT_EQ(Pixels(mask), original);
    const int again = LoadGraph(kPicture);
    EXPECT_EQ(Pixels(again), original);

    // The mask drawn from the shared copy is the file's grey: at border 99 the
    // line (grey 152) is still opaque and the black around it gone.
    ClearDrawScreen();
    const int white =
        kit::MakeImageFromPixels(std::vector<uint32_t>(640 * 480, 0xFFFFFFFFu), 640, 480);
    DrawBlendGraph(0, 0, white, FALSE, mask, 99, 128);
    EXPECT_EQ(kit::FramePixel(5, 10) & 0xFF, 0xFFu);
    EXPECT_EQ(kit::FramePixel(5, 20), 0u);

    for (int h : {a, b, mask, again, white})
        EXPECT_EQ(DeleteGraph(h), 0);
    EXPECT_EQ(kit::LiveImageCount(), 0);

    // New bytes under the same name are decoded again.
    WritePicture(0x0000FF);
    const int changed = LoadGraph(kPicture);
    EXPECT_EQ(Pixels(changed)[10 * 640 + 5], 0xFF0000FFu);
}

TEST_F(KitDecodedCache, SoundsOfOneFileShareTheDecodeButPlayOnTheirOwn) {
    WriteSound(1000);
    kit::EnableAudioCapture(true);
    const int a = LoadSoundMem(kSound);
    const int b = LoadSoundMem(kSound);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(kit::LiveSoundCount(), 2);
    EXPECT_EQ(kit::DecodedCache::Instance().EntryCount(), 1u);

    PlaySoundMem(a, DX_PLAYTYPE_LOOP);
    EXPECT_EQ(CheckSoundMem(a), 1);
    EXPECT_EQ(CheckSoundMem(b), 0);
    ScreenFlip();
    EXPECT_EQ(DeleteSoundMem(b), 0);
    kit::ClearCapturedAudio();
    ScreenFlip();
    ScreenFlip();
    EXPECT_EQ(CheckSoundMem(a), 1);
    EXPECT_EQ(kit::CapturedAudio().back(), 1000);  // a still sounds, at full volume
    StopSoundMem(a);
    EXPECT_EQ(DeleteSoundMem(a), 0);
    for (int i = 0; i < 10; ++i)
        ScreenFlip();
    EXPECT_EQ(kit::LiveSoundCount(), 0);

    // Different bytes under the same name: heard as they are now.
    WriteSound(3000);
    const int changed = LoadSoundMem(kSound);
    PlaySoundMem(changed, DX_PLAYTYPE_LOOP);
    kit::ClearCapturedAudio();
    ScreenFlip();
    ScreenFlip();
    EXPECT_EQ(kit::CapturedAudio().back(), 3000);
}

// Where a frame's time is all there is, the archive's pictures are decoded
// ahead of the game's loads: each picture the archive serves for its folder,
// and nothing else, then waits decoded with no handle holding it.
TEST_F(KitDecodedCache, ArchivedPicturesAreWarmedAheadOfTheirLoads) {
    using namespace test::archives;
    WritePicture(GetColor(255, 0, 0));
    const Bytes red = ReadAll(kPicture);
    WritePicture(GetColor(0, 0, 255));
    const Bytes blue = ReadAll(kPicture);
    test::ScopedWorkDir inGame;
    SetDXArchiveExtension("dat");
    SetDXArchiveKeyString("KorvaMelts");
    Bytes packed;
    ASSERT_TRUE(archive::WriteArchive(
        DirNode("", {FileNode("Red.PNG", red), FileNode("tune.wav", Text("no picture")),
                     DirNode("sub", {FileNode("blue.png", blue),
                                     FileNode("broken.bmp", Text("no picture"))})}),
        archive::ArchiveKey::FromString("KorvaMelts"), packed));
    WriteFile("data.dat", packed);

    std::vector<std::string> pictures = kit::ArchivedPictures("data");
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, (std::vector<std::string>{"data\\Red.PNG", "data\\sub\\blue.png",
                                                  "data\\sub\\broken.bmp"}));
    EXPECT_TRUE(kit::ArchivedPictures("elsewhere").empty());

    kit::DecodedCache& cache = kit::DecodedCache::Instance();
    cache.Clear();
    const size_t frameBytes = size_t(640) * 480 * 4;
    for (const std::string& path : pictures)
        kit::WarmPicture(path);
    // The broken one is not kept; warmed again, nothing is added.
    EXPECT_EQ(cache.EntryCount(), 2u);
    EXPECT_EQ(cache.IdleBytes(), 2 * frameBytes);
    kit::WarmPicture(pictures[0]);
    EXPECT_EQ(cache.EntryCount(), 2u);

    // The game's loads take the warmed copies, which their handles now hold,
    // each with its own file's pixels.
    const int blueHandle = LoadGraph("data\\sub\\blue.png");
    ASSERT_GE(blueHandle, 0);
    EXPECT_EQ(cache.EntryCount(), 2u);
    EXPECT_EQ(cache.IdleBytes(), frameBytes);
    const int redHandle = LoadGraph("data\\Red.PNG");
    ASSERT_GE(redHandle, 0);
    EXPECT_EQ(cache.EntryCount(), 2u);
    EXPECT_EQ(cache.IdleBytes(), 0u);
    EXPECT_NE(Pixels(blueHandle), Pixels(redHandle));
    DeleteGraph(blueHandle);
    DeleteGraph(redHandle);
    SetDXArchiveExtension(nullptr);
    SetDXArchiveKeyString(nullptr);
}

TEST(KitDecodedCacheBudget, ReleasedCopiesAreKeptUpToTheBudgetNewestFirst) {
    kit::DecodedCache cache;
    const size_t quarter = kit::DecodedCache::kIdleBudget / 4;
    auto key = [](int n) {
        return kit::MakeDecodedKey(std::to_string(n).c_str(), std::vector<uint8_t>(3, 7), -1);
    };
    // One copy held by a handle, bigger than the whole budget: it stays.
    auto held = std::make_shared<int>(0);
    cache.Insert(key(0), held, kit::DecodedCache::kIdleBudget * 2);
    // Six released copies of a quarter each: the four newest stay.
    for (int n = 1; n <= 6; ++n)
        cache.Insert(key(n), std::make_shared<int>(n), quarter);
    EXPECT_EQ(cache.IdleBytes(), 4 * quarter);
    EXPECT_NE(cache.Find(key(0)), nullptr);
    EXPECT_EQ(cache.Find(key(1)), nullptr);
    EXPECT_EQ(cache.Find(key(2)), nullptr);
    EXPECT_NE(cache.Find(key(3)), nullptr);  // now the most recently used
    // The held copy released: over the budget, so it goes at the next trim,
    // before the others, which are newer.
    held.reset();
    cache.Trim();
    EXPECT_EQ(cache.Find(key(0)), nullptr);
    EXPECT_EQ(cache.IdleBytes(), 4 * quarter);
    // Same name, other bytes: another entry.
    EXPECT_EQ(cache.Find(kit::MakeDecodedKey("3", std::vector<uint8_t>(3, 8), -1)), nullptr);
}

}  // namespace
