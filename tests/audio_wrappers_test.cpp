/*
 * Runs Music and Sound in a headless session and checks the sound library calls they cause, with
 * handles, values and order. Tests that read the trace clear it just before the step they check,
 * since constructing an object already records a volume change. Playback moves on as frames are
 * flipped, so a test that needs a sound to end flips until it is quiet. The last test listens to
 * the captured samples instead of the trace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/MasterVolume.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "tests/TestSupport.h"

namespace {

// The (volume, handle) pairs of the volume changes traced so far.
std::vector<std::pair<int, int>> VolumeChanges() {
    std::vector<std::pair<int, int>> changes;
    for (const auto& entry : test::TraceOf("ChangeVolumeSoundMem")) {
        // The trace keeps arguments as doubles; as ints they compare directly with the handles and
        // stored volumes.
        changes.emplace_back(static_cast<int>(entry.args[0]), static_cast<int>(entry.args[1]));
    }
    return changes;
}

// Counts starts since the last ClearTrace, so a test that does not clear in between sees a running
// total.
int PlaysOf(int handle) {
    int plays = 0;
    for (const auto& entry : test::TraceOf("PlaySoundMem")) {
        if (static_cast<int>(entry.args[0]) == handle)
            ++plays;
    }
    return plays;
}

// Flips frames until the handle has gone quiet; false if it never does.
bool WaitUntilQuiet(int handle, int maxFrames = 1200) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Only 0 counts as quiet. An error result such as -1 uses up all maxFrames and ends in
        // false.
        if (CheckSoundMem(handle) == 0)
            return true;
        ScreenFlip();
    }
    return false;
}

class AudioTest : public ::testing::Test {
protected:
    // As a member of the fixture, the session exists before SetUp runs and outlives the Music and
    // Sound objects local to a test body.
    test::HeadlessSession session;
    void SetUp() override { test::SetSaveFile("bgm 128\nse 64\ntips on\n"); }
};

TEST_F(AudioTest, SettersClampAndReachEveryLiveObjectInOrder) {
    struct Case {
        int requested;
        int stored;
    } cases[] = {{300, 255}, {-5, 0}, {255, 255}, {0, 0}, {128, 128}, {256, 255}};
    Music first("data\\theme.wav");
    Music second("data\\hoshi01.wav");
    Sound effect("data\\無題.wav");
    // A Sound built from a pointer plays that existing handle instead of loading a file, so both
    // effects carry the same number.
    int shared = effect.handle;
    Sound borrowed(&shared);
    ASSERT_GE(first.handle, 0);
    ASSERT_GE(effect.handle, 0);
    for (const auto& c : cases) {
        kit::ClearTrace();
        SetMusicVolume(c.requested);
        EXPECT_EQ(GetMusicVolume(), c.stored);
        // Comparing the whole list also proves that the music setter touches no effect handle, and
        // that the pieces follow in order of construction.
        EXPECT_EQ(VolumeChanges(), (std::vector<std::pair<int, int>>{{c.stored, first.handle},
                                                                     {c.stored, second.handle}}));
        kit::ClearTrace();
        SetEffectVolume(c.requested);
        EXPECT_EQ(GetEffectVolume(), c.stored);
        // The shared handle stands once for each Sound that plays it.
        EXPECT_EQ(VolumeChanges(), (std::vector<std::pair<int, int>>{{c.stored, effect.handle},
                                                                     {c.stored, shared}}));
    }
}

TEST_F(AudioTest, DestroyedObjectsLeaveTheRegisters) {
    Music kept("data\\theme.wav");
    int gone = -1;
    {
        Music temporary("data\\hoshi02.wav");
        gone = temporary.handle;
        ASSERT_GE(gone, 0);
    }
    Sound owner("data\\無題.wav");
    { Sound borrower(&owner.handle); }
    const int liveSounds = kit::LiveSoundCount();
    kit::ClearTrace();
    SetMusicVolume(100);
    SetEffectVolume(100);
    // The owner's handle appears once: a second pair would mean that the borrower was still
    // registered.
    EXPECT_EQ(VolumeChanges(),
              (std::vector<std::pair<int, int>>{{100, kept.handle}, {100, owner.handle}}));
    // The borrower did not free its owner's handle.
    EXPECT_EQ(kit::LiveSoundCount(), liveSounds);
    // 0 means a valid handle that is not sounding, where an unusable one gives -1.
    EXPECT_EQ(CheckSoundMem(owner.handle), 0);
}

TEST_F(AudioTest, MusicSharesOfTheMasterVolume) {
    Music music("data\\theme.wav");
    // The percentage is held to 0 to 100 and the result cut towards zero: 128 at 33 percent is
    // 42.24, applied as 42, and 150 percent gives the full 128.
    struct Case {
        const char* file;  // the master volume as start-up reads it, unclamped
        int percent;
        int applied;
    } cases[] = {{"bgm 128", 50, 64},
                 {"bgm 128", 150, 128},
                 {"bgm 128", 100, 128},
                 {"bgm 128", -10, 0},
                 {"bgm 128", 33, 42},
                 {"bgm 128", 0, 0},
                 // The product does not overflow at the ends of the int range.
                 {"bgm 2147483647", 50, 1073741823},
                 {"bgm 2147483647", 100, 2147483647},
                 {"bgm -2147483648", 50, -1073741824},
                 {"bgm -2147483648", 100, -2147483647 - 1}};
    for (const auto& c : cases) {
        // Written to the save file because SetMusicVolume would clamp it to 0 to 255. The piece
        // already exists, so this also shows that the master volume is read when the percentage is
        // set.
        test::SetSaveFile(c.file);
        kit::ClearTrace();
        music.SetVolumePercent(c.percent);
        EXPECT_EQ(VolumeChanges(), (std::vector<std::pair<int, int>>{{c.applied, music.handle}}))
            << c.file << " " << c.percent;
    }
    SetMusicVolume(128);
    kit::ClearTrace();
    music.Mute();
    EXPECT_EQ(VolumeChanges(), (std::vector<std::pair<int, int>>{{0, music.handle}}));
    // Muting silences the handle alone and leaves the stored master volume as it was.
    EXPECT_EQ(GetMusicVolume(), 128);
    // The setter brings a muted piece back to the plain master volume.
    kit::ClearTrace();
    SetMusicVolume(90);
    EXPECT_EQ(VolumeChanges(), (std::vector<std::pair<int, int>>{{90, music.handle}}));
}

TEST_F(AudioTest, NewObjectsStartAtTheMasterVolume) {
    // Both values differ from the 128 and 64 of SetUp, so an object starting at the fixture's
    // volumes would be noticed.
    SetMusicVolume(0);
    SetEffectVolume(77);
    kit::ClearTrace();
    Music music("data\\theme.wav");
    Sound effect("data\\無題.wav");
    EXPECT_EQ(VolumeChanges(),
              (std::vector<std::pair<int, int>>{{0, music.handle}, {77, effect.handle}}));
}

TEST_F(AudioTest, MusicLoopsAndSoundPlaysOnceInTheBackground) {
    Music music("data\\theme.wav");
    Sound effect("data\\無題.wav");
    kit::ClearTrace();
    music.Play();
    effect.Play();
    const auto plays = test::TraceOf("PlaySoundMem");
    ASSERT_EQ(plays.size(), 2u);
    // The arguments are handle, play type and a flag, where 1 starts from the beginning.
    EXPECT_EQ(plays[0].args, (std::vector<double>{double(music.handle), DX_PLAYTYPE_LOOP, 1}));
    EXPECT_EQ(plays[1].args, (std::vector<double>{double(effect.handle), DX_PLAYTYPE_BACK, 1}));
    EXPECT_EQ(music.IsPlaying(), 1);
    music.Stop();
    EXPECT_EQ(music.IsPlaying(), 0);
}

TEST_F(AudioTest, PlayOnceWaitsForTheLatchAndTheEndOfThePlay) {
    Sound hover("data\\無題.wav");
    ASSERT_GE(hover.handle, 0);
    kit::ClearTrace();
    hover.PlayOnce();
    hover.PlayOnce();
    EXPECT_EQ(PlaysOf(hover.handle), 1);
    // The cursor leaves and comes back while the first play still sounds.
    hover.ResetOnce();
    // The latch is open again here, so it is the sound still playing that holds this call back.
    hover.PlayOnce();
    EXPECT_EQ(PlaysOf(hover.handle), 1);
    ASSERT_TRUE(WaitUntilQuiet(hover.handle));
    // Plays without another ResetOnce, so the call refused above did not close the latch.
    hover.PlayOnce();
    EXPECT_EQ(PlaysOf(hover.handle), 2);
    // Without a reset the latch holds even after the play has ended.
    ASSERT_TRUE(WaitUntilQuiet(hover.handle));
    hover.PlayOnce();
    EXPECT_EQ(PlaysOf(hover.handle), 2);
}

TEST_F(AudioTest, MissingSoundIsSilentAndQuiet) {
    Sound missing("data\\no-such-sound.wav");
    Music absent("data\\no-such-music.wav");
    EXPECT_EQ(missing.handle, -1);
    EXPECT_EQ(missing.IsPlaying(), -1);
    EXPECT_EQ(absent.IsPlaying(), -1);
    kit::ClearTrace();
    missing.PlayOnce();
    EXPECT_TRUE(test::TraceOf("PlaySoundMem").empty());
    // The latch closes only for a play that really starts.
    EXPECT_FALSE(missing.played);
    EXPECT_LT(missing.Stop(), 0);
    // Nothing is expected of these calls beyond returning normally with no sound loaded.
    absent.Play();
    absent.Stop();
    SetEffectVolume(10);
    SetMusicVolume(10);
}

TEST_F(AudioTest, ThreeQuickPlaysOverlap) {
    Sound effect("data\\無題.wav");
    int handle = effect.handle;
    ASSERT_GE(handle, 0);
    // Low enough that three copies together do not clip.
    SetEffectVolume(64);
    kit::EnableAudioCapture(true);
    // One play, then three at once: the three together are louder.
    auto peak = [](const std::vector<int16_t>& samples) {
        int most = 0;
        // Widened to int first, so that -32768 has an absolute value.
        for (int16_t s : samples)
            most = std::max(most, std::abs(static_cast<int>(s)));
        return most;
    };
    effect.Play();
    // The same six frames are measured for one play and for three, which keeps the peaks
    // comparable.
    for (int i = 0; i < 6; ++i)
        ScreenFlip();
    const int single = peak(kit::CapturedAudio());
    ASSERT_TRUE(WaitUntilQuiet(handle));
    // Drops the first play's samples, which would otherwise count towards the second peak.
    kit::ClearCapturedAudio();
    effect.Play();
    effect.Play();
    effect.Play();
    for (int i = 0; i < 6; ++i)
        ScreenFlip();
    const int triple = peak(kit::CapturedAudio());
    EXPECT_GT(single, 0);
    // Three copies in step reach about three times the single peak, while a restarted single copy
    // stays near it. Half as much again separates the two: a single peak of 1000 needs more than
    // 1500.
    EXPECT_GT(triple, single * 3 / 2);
}

}  // namespace
