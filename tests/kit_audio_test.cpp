// The kit's mixer, heard through its headless capture: tiny WAV files are
// written for each test, played, and the rendered samples measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/DataFile.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/SoundDecoder.h"
#include "tests/TestPlatform.h"
#include "tests/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Headless frames are 735 samples, 736 every third.
int FrameStart(int frame) {
    return frame * 735 + frame / 3;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// 16-bit PCM, `channels` interleaved.
void WriteWav(const fs::path& path, const std::vector<int16_t>& samples, int rate = 44100,
              int channels = 1) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * channels * 2, 4);
    PutLe(out, channels * 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    for (int16_t s : samples)
        PutLe(out, static_cast<uint16_t>(s), 2);
    std::ofstream(path, std::ios::binary) << out;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<int16_t> Constant(int frames, int16_t value) {
    return std::vector<int16_t>(frames, value);
}

// Left channel of captured stereo sample `frame`.
int Left(int frame) {
    return kit::CapturedAudio()[static_cast<size_t>(frame) * 2];
}

class KitAudio : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("nightglaze_audio_" + std::to_string(test::os::ProcessId()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        kit::audio::Init(true);
        kit::EnableAudioCapture(true);
    }
    void TearDown() override {
        kit::audio::Shutdown();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Wav(const std::string& name, const std::vector<int16_t>& samples, int rate = 44100,
                    int channels = 1) {
        const fs::path path = dir_ / name;
        WriteWav(path, samples, rate, channels);
        return path.string();
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i)
            kit::audio::EndFrame();
    }

    fs::path dir_;
};

TEST_F(KitAudio, LoopsStartedInOneFrameStartTogetherAndStayAligned) {
    // A saw: any offset between the layers shows as a large difference.
    std::vector<int16_t> saw(1000), quarter(1000);
    for (int i = 0; i < 1000; ++i) {
        saw[i] = static_cast<int16_t>((i % 100) * 300 - 15000);
        quarter[i] = static_cast<int16_t>(saw[i] / 4);
    }
    const int reference = LoadSoundMem(Wav("saw.wav", saw).c_str());
    int layers[4];
    for (int i = 0; i < 4; ++i) {
        layers[i] = LoadSoundMem(Wav("layer" + std::to_string(i) + ".wav", quarter).c_str());
    }
    constexpr int kFrames = 600;

    PlaySoundMem(reference, DX_PLAYTYPE_LOOP);
    Frames(kFrames);
    // A copy: the capture goes on growing as the layers play.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::vector<int16_t> alone = kit::CapturedAudio();
    StopSoundMem(reference);
    Frames(2);

    // The layers start in another phase of the 735/736 rhythm on purpose.
    kit::ClearCapturedAudio();
    for (int layer : layers)
        PlaySoundMem(layer, DX_PLAYTYPE_LOOP);
    Frames(kFrames);
    const std::vector<int16_t>& together = kit::CapturedAudio();

    ASSERT_EQ(together.size(), alone.size());
    int worst = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
        worst = std::max(worst, std::abs(together[i] - alone[i]));
    }
    EXPECT_LE(worst, 2);
    // The signal is really there, at the end too.
    EXPECT_GT(std::abs(together[together.size() - 40]), 1000);
}

TEST_F(KitAudio, ThreeBuffersOverlapAndAFourthPlayRestartsTheOldest) {
    constexpr int kLevel = 4000;
    constexpr int kLength = 3000;
    const int h = LoadSoundMem(Wav("dc.wav", Constant(kLength, kLevel)).c_str(), 3, -1);
    ASSERT_GT(h, 0);
    for (int frame = 0; frame < 4; ++frame) {
        PlaySoundMem(h, DX_PLAYTYPE_BACK, TRUE);
        Frames(1);
    }
    Frames(6);
    const int starts[4] = {FrameStart(0), FrameStart(1), FrameStart(2), FrameStart(3)};
    // Three copies sound together in frame 2.
    EXPECT_NEAR(Left(starts[2] + 400), 3 * kLevel, 3);
    // The fourth play took the first one's buffer: still three, not four,
    // and the first one faded out under it rather than being cut.
    EXPECT_NEAR(Left(starts[3] + 400), 3 * kLevel, 3);
    for (int i = starts[3] - 1; i < starts[3] + 400; ++i) {
        ASSERT_LE(std::abs(Left(i + 1) - Left(i)), kLevel / 50) << i;
    }
    // After the second and third plays end only the fourth is left, and it
    // runs its full length.
    EXPECT_NEAR(Left(starts[2] + kLength + 300), kLevel, 3);
    EXPECT_NEAR(Left(starts[3] + kLength - 10), kLevel, 3);
    EXPECT_EQ(Left(starts[3] + kLength + 10), 0);
}

TEST_F(KitAudio, CheckSoundMemFollowsEveryPlay) {
    const int back = LoadSoundMem(Wav("short.wav", Constant(1000, 1000)).c_str());
    const int loop = LoadSoundMem(Wav("loop.wav", Constant(300, 1000)).c_str());
    const int freed = LoadSoundMem(Wav("freed.wav", Constant(300, 1000)).c_str());
    ASSERT_GT(back, 0);
    ASSERT_GT(loop, 0);
    ASSERT_EQ(kit::LiveSoundCount(), 3);

    EXPECT_EQ(CheckSoundMem(back), 0);
    PlaySoundMem(back, DX_PLAYTYPE_BACK);
    PlaySoundMem(loop, DX_PLAYTYPE_LOOP);
    // Asked this frame, not yet taken in by the mixer: already playing.
    EXPECT_EQ(CheckSoundMem(back), 1);
    EXPECT_EQ(CheckSoundMem(loop), 1);
    Frames(1);
    EXPECT_EQ(CheckSoundMem(back), 1);
    Frames(1);
    EXPECT_EQ(CheckSoundMem(back), 0);
    Frames(100);
    EXPECT_EQ(CheckSoundMem(loop), 1);
    StopSoundMem(loop);
    EXPECT_EQ(CheckSoundMem(loop), 0);
    Frames(1);
    EXPECT_EQ(CheckSoundMem(loop), 0);
    // The blocking type is taken as a background play.
    PlaySoundMem(back, DX_PLAYTYPE_NORMAL);
    EXPECT_EQ(CheckSoundMem(back), 1);

    PlaySoundMem(freed, DX_PLAYTYPE_LOOP);
    Frames(1);
    EXPECT_EQ(DeleteSoundMem(freed), 0);
    EXPECT_EQ(kit::LiveSoundCount(), 2);
    for (int invalid : {-1, 0, freed, 9999}) {
        SCOPED_TRACE(invalid);
        EXPECT_EQ(CheckSoundMem(invalid), -1);
        EXPECT_EQ(PlaySoundMem(invalid, DX_PLAYTYPE_BACK), -1);
        EXPECT_EQ(StopSoundMem(invalid), -1);
        EXPECT_EQ(ChangeVolumeSoundMem(128, invalid), -1);
        EXPECT_EQ(DeleteSoundMem(invalid), -1);
    }
    StopSoundMem(back);
    kit::ClearCapturedAudio();
    Frames(2);
    // The freed loop no longer sounds: the second frame is silent.
    for (int i = FrameStart(1); i < FrameStart(2); ++i)
        ASSERT_EQ(Left(i), 0) << i;
}

TEST_F(KitAudio, VolumeMapsToDecibelsOnEveryPlay) {
    constexpr int kLevel = 20000;
    struct Case {
        int volume;
        double gain;
    };
    const Case cases[] = {{255, 1.0},  {128, std::pow(10.0, -2.99 / 20)},
                          {64, 0.501}, {0, 0.0},
                          {300, 1.0},  {-5, 0.0}};
    const int h = LoadSoundMem(Wav("dc.wav", Constant(500, kLevel)).c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // Set before the play...
        ChangeVolumeSoundMem(c.volume, h);
        PlaySoundMem(h, DX_PLAYTYPE_LOOP);
        kit::ClearCapturedAudio();
        Frames(2);
        EXPECT_NEAR(Left(1400), kLevel * c.gain, 30);
        // ...and changed while it plays, from full.
        ChangeVolumeSoundMem(255, h);
        Frames(2);
        ChangeVolumeSoundMem(c.volume, h);
        kit::ClearCapturedAudio();
        Frames(2);
        EXPECT_NEAR(Left(1400), kLevel * c.gain, 30);
        StopSoundMem(h);
        Frames(1);
    }

    // Started and muted in the same frame, as the play scenes do with three
    // of their four layers: never heard at all.
    ChangeVolumeSoundMem(255, h);
    Frames(1);
    kit::ClearCapturedAudio();
    PlaySoundMem(h, DX_PLAYTYPE_LOOP);
    ChangeVolumeSoundMem(0, h);
    Frames(3);
    for (size_t i = 0; i < kit::CapturedAudio().size(); ++i) {
        ASSERT_EQ(kit::CapturedAudio()[i], 0) << i;
    }
}

TEST_F(KitAudio, VolumeChangesStartsAndStopsAreRamped) {
    constexpr int kLevel = 16000;
    const int h = LoadSoundMem(Wav("dc.wav", Constant(400, kLevel)).c_str());
    auto largestStep = [](int from, int to) {
        int worst = 0;
        for (int i = from + 1; i < to; ++i)
            worst = std::max(worst, std::abs(Left(i) - Left(i - 1)));
        return worst;
    };

    PlaySoundMem(h, DX_PLAYTYPE_LOOP);
    Frames(2);
    ChangeVolumeSoundMem(64, h);
    Frames(2);
    StopSoundMem(h);
    Frames(1);

    const int change = FrameStart(2);
    const int stop = FrameStart(4);
    const double drop = kLevel * (1.0 - kit::audio::VolumeToGain(64));
    // Start and stop fade over a few milliseconds, not a single sample.
    EXPECT_LE(largestStep(0, 300), kLevel / 100);
    EXPECT_LE(largestStep(stop - 1, stop + 600), kLevel / 100);
    // The volume glides over one buffer: no step steeper than that allows...
    EXPECT_LE(largestStep(change - 1, change + 600), drop / kit::audio::kVolumeRampFrames + 2);
    // ...and arrives.
    EXPECT_NEAR(Left(change + kit::audio::kVolumeRampFrames + 10), kLevel * 0.501, 20);
    EXPECT_EQ(Left(stop + 600), 0);
}

TEST_F(KitAudio, ReleasedPlaysFadeOrRingOutButAreNeverCut) {
    constexpr int kLevel = 16000;
    // The steepest step of a stop's fade (128 samples at 44100 Hz), with a
    // little room for rounding.
    constexpr int kFadeSlope = kLevel / 128 + 2;
    struct Case {
        const char* name;
        int length;  // samples of the sound
        int type;
        bool stopFirst;  // the owner stops it in the frame it goes
        bool ringsOut;   // plays on to its end rather than fading
    } cases[] = {
        {"a loop fades as a stop", 400, DX_PLAYTYPE_LOOP, false, false},
        {"a long one-shot fades as a stop", 88200, DX_PLAYTYPE_BACK, false, false},
        {"a fade begun by a stop goes on", 400, DX_PLAYTYPE_LOOP, true, false},
        {"a short one-shot rings out", 22050, DX_PLAYTYPE_BACK, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::ClearCapturedAudio();
        const int h = LoadSoundMem(Wav("dc.wav", Constant(c.length, kLevel)).c_str());
        ASSERT_GT(h, 0);
        PlaySoundMem(h, c.type);
        Frames(2);
        if (c.stopFirst)
            StopSoundMem(h);
        DeleteSoundMem(h);
        // The handle is gone at once; only the mixer still sounds it.
        EXPECT_EQ(CheckSoundMem(h), -1);
        EXPECT_EQ(kit::LiveSoundCount(), 0);
        Frames(36);

        const int release = FrameStart(2);
        int steepest = 0;
        for (int i = 1; i < release + 1000; ++i)
            steepest = std::max(steepest, std::abs(Left(i) - Left(i - 1)));
        if (c.ringsOut) {
            EXPECT_EQ(Left(release + 1000), kLevel);
            EXPECT_EQ(Left(c.length - 10), kLevel);
            EXPECT_EQ(Left(c.length + 10), 0);
        } else {
            EXPECT_LE(steepest, kFadeSlope);
            EXPECT_EQ(Left(release + 600), 0);
        }
        // What the mixer held for the released sound is freed once it is
        // silent.
        EXPECT_EQ(kit::FadingSoundCount(), 0);
    }
}

TEST_F(KitAudio, SoundsAreConvertedToTheMixersRateAndKeepTheirChannels) {
    // Half the rate: 1470 frames of file last 2940 samples of output.
    std::vector<int16_t> leftOnly;
    for (int i = 0; i < 1470; ++i) {
        leftOnly.push_back(8000);
        leftOnly.push_back(0);
    }
    const int h = LoadSoundMem(Wav("half.wav", leftOnly, 22050, 2).c_str());
    ASSERT_GT(h, 0);
    PlaySoundMem(h, DX_PLAYTYPE_BACK);
    Frames(3);
    EXPECT_EQ(CheckSoundMem(h), 1);
    const std::vector<int16_t>& out = kit::CapturedAudio();
    EXPECT_NEAR(out[2000 * 2], 8000, 40);
    EXPECT_EQ(out[2000 * 2 + 1], 0);
    Frames(2);
    EXPECT_EQ(CheckSoundMem(h), 0);
}

TEST_F(KitAudio, FilesThatAreMissingOrNotSoundGiveNoHandle) {
    std::ofstream(dir_ / "text.wav") << "not a sound at all";
    std::vector<int16_t> header(22);  // a RIFF-sized run of zeros
    std::ofstream(dir_ / "zeros.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), 44);
    for (const std::string& name : {std::string("absent.wav"), std::string("text.wav"),
                                    std::string("zeros.wav"), std::string("")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadSoundMem((dir_ / name).string().c_str()), -1);
    }
    EXPECT_EQ(LoadSoundMem(nullptr), -1);
    EXPECT_EQ(kit::LiveSoundCount(), 0);
    Frames(1);
}

// The game names "x.wav"; what ships is "x.ogg". A WAV under the name the
// game asks for comes first (a modder's), and a damaged Ogg file is silent
// while everything else plays on.
TEST_F(KitAudio, ASoundIsItsWavOrElseItsOggVorbisForm) {
    const std::string shipped = ReadFileBytes("data/countDownC4.ogg");
    ASSERT_FALSE(shipped.empty());
    std::ofstream(dir_ / "chime.ogg", std::ios::binary) << shipped;
    std::ofstream(dir_ / "both.ogg", std::ios::binary) << shipped;
    Wav("both.wav", Constant(2000, 1234));
    std::ofstream(dir_ / "damaged.ogg", std::ios::binary) << shipped.substr(0, shipped.size() / 2);

    const int chime = LoadSoundMem((dir_ / "chime.wav").string().c_str());
    const int both = LoadSoundMem((dir_ / "BOTH.WAV").string().c_str());
    ASSERT_GT(chime, 0);
    ASSERT_GT(both, 0);
    EXPECT_EQ(LoadSoundMem((dir_ / "damaged.wav").string().c_str()), -1);

    PlaySoundMem(both, DX_PLAYTYPE_BACK);
    Frames(1);
    EXPECT_EQ(Left(500), 1234);  // the WAV, past the start's fade
    kit::ClearCapturedAudio();
    PlaySoundMem(chime, DX_PLAYTYPE_BACK);
    Frames(10);
    int loudest = 0;
    for (int16_t sample : kit::CapturedAudio())
        loudest = std::max(loudest, std::abs(int(sample)));
    EXPECT_GT(loudest, 4000);  // the chime itself, decoded
}

TEST_F(KitAudio, SoundCallsAreTraced) {
    const std::string file = Wav("traced.wav", Constant(100, 1000));
    kit::EnableTrace(true);
    kit::ClearTrace();
    const int h = LoadSoundMem(file.c_str());
    LoadSoundMem("absent.wav");
    PlaySoundMem(h, DX_PLAYTYPE_LOOP, TRUE);
    ChangeVolumeSoundMem(77, h);
    CheckSoundMem(h);
    StopSoundMem(h);
    DeleteSoundMem(h);
    std::vector<kit::TraceEntry> trace = kit::Trace();
    kit::EnableTrace(false);
    kit::ClearTrace();

    struct Expected {
        const char* op;
        std::vector<double> args;
        std::string text;
    };
    const Expected expected[] = {
        {"LoadSoundMem", {double(h)}, file},
        {"LoadSoundMem", {-1.0}, "absent.wav"},
        {"PlaySoundMem", {double(h), double(DX_PLAYTYPE_LOOP), 1.0}, ""},
        {"ChangeVolumeSoundMem", {77.0, double(h)}, ""},
        {"StopSoundMem", {double(h)}, ""},
        {"DeleteSoundMem", {double(h)}, ""},
    };
    ASSERT_EQ(trace.size(), std::size(expected));
    for (size_t i = 0; i < trace.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trace[i].op, expected[i].op);
        EXPECT_EQ(trace[i].args, expected[i].args);
        EXPECT_EQ(trace[i].text, expected[i].text);
    }
}

TEST(KitAudioWithoutDevice, PlaysStillEndInRealTime) {
    // No driver by that name: the device cannot open, as on a machine
    // without sound.
    {
        test::ScopedEnv driver("SDL_AUDIODRIVER", "nightglaze-no-such-driver");
        kit::audio::Init(false);
    }
    const fs::path path =
        fs::temp_directory_path() /
        ("nightglaze_audio_nodevice_" + std::to_string(test::os::ProcessId()) + ".wav");
    WriteWav(path, Constant(2205, 1000));  // 50 ms
    const int h = LoadSoundMem(path.string().c_str());
    fs::remove(path);
    ASSERT_GT(h, 0);
    PlaySoundMem(h, DX_PLAYTYPE_BACK);
    EXPECT_EQ(CheckSoundMem(h), 1);
    kit::audio::EndFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kit::audio::EndFrame();
    EXPECT_EQ(CheckSoundMem(h), 0);
    kit::audio::Shutdown();
    EXPECT_EQ(CheckSoundMem(h), -1);
}

TEST(KitAudioOnADevice, TheAudioThreadPlaysAndReportsBack) {
    if (!test::os::ThreadsRun())
        GTEST_SKIP() << "this build has no threads";
    // SDL's silent stand-in device runs a real audio thread at real speed.
    {
        test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        kit::audio::Init(false);
    }
    const fs::path dir = fs::temp_directory_path() /
                         ("nightglaze_audio_device_" + std::to_string(test::os::ProcessId()));
    fs::create_directories(dir);
    WriteWav(dir / "short.wav", Constant(2205, 1000));  // 50 ms
    WriteWav(dir / "loop.wav", Constant(500, 1000));
    const int back = LoadSoundMem((dir / "short.wav").string().c_str());
    const int loop = LoadSoundMem((dir / "loop.wav").string().c_str());
    const int freed = LoadSoundMem((dir / "loop.wav").string().c_str());
    fs::remove_all(dir);
    ASSERT_GT(back, 0);
    ASSERT_GT(freed, 0);

    for (int h : {back, loop, freed}) {
        ChangeVolumeSoundMem(200, h);
        PlaySoundMem(h, h == back ? DX_PLAYTYPE_BACK : DX_PLAYTYPE_LOOP);
    }
    EXPECT_EQ(CheckSoundMem(back), 1);
    kit::audio::EndFrame();
    // Freed while the audio thread may be mixing it.
    DeleteSoundMem(freed);
    kit::audio::EndFrame();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CheckSoundMem(back) == 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kit::audio::EndFrame();
    }
    EXPECT_EQ(CheckSoundMem(back), 0);
    EXPECT_EQ(CheckSoundMem(loop), 1);
    EXPECT_EQ(CheckSoundMem(freed), -1);
    // The audio thread has finished the freed loop's fade and let it go.
    EXPECT_EQ(kit::FadingSoundCount(), 0);
    StopSoundMem(loop);
    EXPECT_EQ(CheckSoundMem(loop), 0);
    kit::audio::EndFrame();
    kit::audio::Shutdown();
    EXPECT_EQ(kit::LiveSoundCount(), 0);
}

TEST(KitAudioRing, BatchesCrossToAnotherThreadWholeAndInOrder) {
    if (!test::os::ThreadsRun())
        GTEST_SKIP() << "this build has no threads";
    // The game thread publishes frames of requests while the audio thread
    // drains them: every command arrives once, in order, and a drain never
    // ends inside a frame's batch. Each command carries its running number
    // and the size of its batch.
    auto ring = std::make_unique<kit::audio::CommandRing>();
    constexpr uint32_t kCommands = 400000;
    std::string fault;
    std::thread consumer([&] {
        uint32_t expected = 0;
        uint32_t leftInBatch = 0;
        while (expected < kCommands) {
            ring->Drain([&](const kit::audio::Command& command) {
                if (command.serial != expected && fault.empty())
                    fault = "command " + std::to_string(expected) + " arrived as " +
                            std::to_string(command.serial);
                if (leftInBatch == 0)
                    leftInBatch = static_cast<uint32_t>(command.voice);
                --leftInBatch;
                ++expected;
            });
            if (leftInBatch != 0 && fault.empty())
                fault = "a drain ended inside a batch";
        }
    });
    std::vector<kit::audio::Command> batch;
    uint32_t next = 0;
    while (next < kCommands) {
        const uint32_t size = std::min<uint32_t>(1 + next % 97, kCommands - next);
        batch.assign(size, {});
        for (uint32_t i = 0; i < size; ++i) {
            batch[i].serial = next + i;
            batch[i].voice = static_cast<int>(size);
        }
        while (!ring->TryPush(batch.data(), batch.size()))
            std::this_thread::yield();
        next += size;
    }
    consumer.join();
    EXPECT_EQ(fault, "");
    EXPECT_EQ(ring->Consumed(), kCommands);
}

}  // namespace

TEST(KitAudioWithoutDevice, LongSoundsDecodeAfterTheLoadAndStillPlayInFull) {
    test::os::SetEnv("SDL_AUDIODRIVER", "nightglaze-no-such-driver");
    kit::audio::Init(false);
    test::os::UnsetEnv("SDL_AUDIODRIVER");
    const fs::path dir = fs::temp_directory_path() /
                         ("nightglaze_audio_long_" + std::to_string(test::os::ProcessId()));
    fs::create_directories(dir);
    // Long in bytes, short in time: 1 s of stereo at 192 kHz.
    WriteWav(dir / "long.wav", Constant(384000, 1000), 192000, 2);
    std::string broken = "RIFF....WAVEjunk";
    broken.resize(200000, 'x');
    std::ofstream(dir / "broken.wav", std::ios::binary) << broken;
    std::ofstream(dir / "text.wav", std::ios::binary) << std::string(200000, 'x');

    const int whole = LoadSoundMem((dir / "long.wav").string().c_str());
    const int bad = LoadSoundMem((dir / "broken.wav").string().c_str());
    EXPECT_EQ(LoadSoundMem((dir / "text.wav").string().c_str()), -1);
    // The files go while the sounds still decode from them. (On Windows the
    // folder itself stays until they are closed; the process's folder takes
    // it away.)
    for (const char* name : {"long.wav", "broken.wav", "text.wav"})
        fs::remove(dir / name);
    std::error_code stays;
    fs::remove(dir, stays);
    ASSERT_GT(whole, 0);
    // Its head looked like a sound: a handle, whose plays end at once.
    ASSERT_GT(bad, 0);

    PlaySoundMem(whole, DX_PLAYTYPE_BACK);
    PlaySoundMem(bad, DX_PLAYTYPE_LOOP);
    EXPECT_EQ(CheckSoundMem(whole), 1);
    EXPECT_EQ(CheckSoundMem(bad), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto waitWhile = [&deadline](int handle) {
        while (CheckSoundMem(handle) == 1 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kit::audio::EndFrame();
        }
    };
    // The broken one ends as soon as it is found out; the whole one plays on
    // to its end.
    waitWhile(bad);
    EXPECT_EQ(CheckSoundMem(bad), 0);
    EXPECT_EQ(CheckSoundMem(whole), 1);
    waitWhile(whole);
    EXPECT_EQ(CheckSoundMem(whole), 0);

    // Freed, and the session ended, while another one still decodes.
    const fs::path again =
        fs::temp_directory_path() /
        ("nightglaze_audio_long2_" + std::to_string(test::os::ProcessId()) + ".wav");
    WriteWav(again, Constant(96000, 500), 192000, 2);
    const int pending = LoadSoundMem(again.string().c_str());
    fs::remove(again);
    ASSERT_GT(pending, 0);
    PlaySoundMem(pending, DX_PLAYTYPE_LOOP);
    EXPECT_EQ(DeleteSoundMem(whole), 0);
    kit::audio::EndFrame();
    kit::audio::Shutdown();
    EXPECT_EQ(kit::LiveSoundCount(), 0);
    EXPECT_EQ(CheckSoundMem(pending), -1);
}

// Without threads the slices of long sounds take only what the frame leaves
// of its time: a frame already long gets the one slice that always runs.
TEST(KitAudioWithoutDevice, DecodingBetweenFramesStopsWhereTheFrameIsBusy) {
    struct Case {
        const char* what;
        uint64_t frequency;
        uint64_t now;
        uint64_t frameBegan;
        uint64_t deadline;
    };
    const uint64_t us = 1000000;     // a counter in microseconds
    const uint64_t ns = 1000000000;  // and one in nanoseconds, well on in time
    const uint64_t t = uint64_t(1) << 50;
    const Case cases[] = {
        {"start of the frame unknown: the whole share", us, 5000000, 0, 5004000},
        {"a frame just begun: the whole share", us, 5000000, 5000000, 5004000},
        {"a frame 8 ms on: what is left of 10 ms", us, 5000000, 4992000, 5002000},
        {"a frame 10 ms on: none", us, 5000000, 4990000, 5000000},
        {"a frame 40 ms on: none, and not in the past", us, 5000000, 4960000, 5000000},
        {"a start after now (a new session): the share", us, 5000000, 5000100, 5004000},
        {"nanoseconds: a frame 7 ms on", ns, t, t - 7000000, t + 3000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::audio::DecodeDeadline(c.now, c.frameBegan, c.frequency), c.deadline)
            << c.what;
    }
}

namespace {

// A WAV with a chunk of `extra` bytes (odd, so padded) before its samples;
// `claimed` data bytes, when not 0, is what the header says whatever follows.
std::string WavWithChunk(const std::vector<int16_t>& samples, int rate, int channels, size_t extra,
                         uint32_t claimed = 0) {
    std::string body = "WAVEfmt ";
    PutLe(body, 16, 4);
    PutLe(body, 1, 2);
    PutLe(body, channels, 2);
    PutLe(body, rate, 4);
    PutLe(body, rate * channels * 2, 4);
    PutLe(body, channels * 2, 2);
    PutLe(body, 16, 2);
    if (extra > 0) {
        body += "LIST";
        PutLe(body, static_cast<uint32_t>(extra), 4);
        body.append(extra + (extra & 1), 'x');
    }
    body += "data";
    PutLe(body, claimed != 0 ? claimed : static_cast<uint32_t>(samples.size() * 2), 4);
    for (int16_t s : samples)
        PutLe(body, static_cast<uint16_t>(s), 2);
    std::string out = "RIFF";
    PutLe(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

}  // namespace

// The browser decodes long sounds a slice at a time between frames, the
// desktop in one go on a worker: every slicing gives the samples the whole
// file's decoding gives, whether the file is Ogg Vorbis or a WAV that takes
// the plain copy or the converter.
TEST(KitSoundDecoder, EverySlicingDecodesAsTheWholeFileDoes) {
    std::vector<int16_t> ramp(1001);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i * 61 - 30000);
    std::vector<int16_t> stereo = ramp;
    stereo.push_back(7);  // 501 frames
    struct Case {
        const char* name;
        std::string bytes;
        bool sound;
    };
    // One of the game's own short sounds as shipped (named in ASCII, so
    // that every system's file streams open it), and damaged ways of it: a
    // damaged or cut-off Ogg Vorbis file is no sound, never a shorter one.
    const std::string ogg = ReadFileBytes("data/countDownC4.ogg");
    ASSERT_GT(ogg.size(), 1000u);
    std::string flipped = ogg;
    flipped[ogg.size() / 2] = static_cast<char>(flipped[ogg.size() / 2] ^ 0x10);
    const Case cases[] = {
        {"Ogg Vorbis, as shipped", ogg, true},
        {"Ogg Vorbis cut off in its last page", ogg.substr(0, ogg.size() - 40), false},
        {"Ogg Vorbis cut in half", ogg.substr(0, ogg.size() / 2), false},
        {"Ogg Vorbis with a byte changed in the middle", flipped, false},
        {"Ogg Vorbis, only its first page", ogg.substr(0, 58), false},
        {"Ogg Vorbis, only its capture pattern", "OggS" + std::string(3000, 'x'), false},
        {"stereo at the mixer's rate", WavWithChunk(stereo, 44100, 2, 0), true},
        {"mono at the mixer's rate, after a padded chunk", WavWithChunk(ramp, 44100, 1, 3), true},
        {"stereo at another rate", WavWithChunk(stereo, 22050, 2, 0), true},
        {"samples cut off before their claimed end", WavWithChunk(ramp, 44100, 1, 0, 4000), true},
        {"not a sound", "RIFF....WAVE" + std::string(3000, 'x'), false},
    };
    const fs::path file = fs::temp_directory_path() /
                          ("nightglaze_slices_" + std::to_string(test::os::ProcessId()) + ".wav");
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        kit::audio::SoundData whole;
        const bool decodes = kit::audio::DecodeSound(bytes, 44100, whole);
        ASSERT_EQ(decodes, c.sound) << c.name;
        for (size_t slice : {size_t(1), size_t(7), size_t(4096), SIZE_MAX}) {
            // Handed over after its head was read, as a load does.
            auto stream = kit::OpenDataFile(file.string().c_str());
            uint8_t head[12];
            ASSERT_EQ(stream->Read(head, sizeof head), sizeof head);
            kit::audio::SoundDecoder decoder(file.string(), std::move(stream), 44100);
            int steps = 0;
            while (!decoder.Step(slice))
                ASSERT_LT(++steps, 100000) << c.name;
            EXPECT_TRUE(decoder.Done());
            SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
            ASSERT_EQ(decoder.data != nullptr, decodes);
            EXPECT_EQ(decoder.key, kit::MakeDecodedKey(file.string().c_str(), bytes, 44100));
            if (decodes) {
                EXPECT_EQ(decoder.data->samples, whole.samples);
                EXPECT_EQ(decoder.data->frames, whole.frames);
            }
            if (slice == 7 && c.bytes.size() > 64) {
                EXPECT_GT(steps, 10);  // the work really was spread
            }
        }
    }
    fs::remove(file);
}
