// The kit's own mixer, as the rest of the kit sees it. The sound operations
// of Kit.h and the audio hooks of Headless.h are implemented beside it.
//
// The game thread never touches the mixing state while a device plays: each
// frame's requests travel to the audio thread as one batch through a
// lock-free ring, and the audio thread answers through atomics (which play
// of which buffer has ended). Without a device (headless, or a machine with
// no sound) the same mixer runs on the game thread at every frame's end.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kit::audio {

// Opens SDL's audio device (or, headless, prepares the in-memory mixer).
// Without a device every sound is silent and the game runs on.
void Init(bool headless);
// Closes the device and frees every sound.
void Shutdown();
// Called by ScreenFlip once per frame: everything the game asked of the
// sound during the frame is handed to the mixer together, so that it takes
// effect at the start of the same audio buffer. Headless, it also renders
// one frame of audio into the capture buffer.
void EndFrame();

// Where there are no threads, long sounds are decoded in slices after each
// frame's work: for a share of kDecodeShareMicroseconds, and no longer than
// until the frame's work, begun at `frameBegan` (0 when unknown), has taken
// kBusyFrameMicroseconds. A frame that is long already (a scene loading its
// pictures and sounds) is not made longer: it decodes a single slice, which
// runs whatever the deadline says, so that the sounds still come.
constexpr int kDecodeShareMicroseconds = 4000;
constexpr int kBusyFrameMicroseconds = 10000;
uint64_t DecodeDeadline(uint64_t now, uint64_t frameBegan, uint64_t frequency);

// --- The mixing core ---------------------------------------------------------

// No audio buffer is longer than this: requests wait at most one buffer.
constexpr int kMaxBlockFrames = 512;
// A volume change glides over this many samples, so it never clicks.
constexpr int kVolumeRampFrames = kMaxBlockFrames;
// A sound released while it plays once through rings out to its end when no
// more than this much of it is left (a hover chime, a countdown tone); longer
// and looped plays fade out as a stop does.
constexpr int kRingOutMilliseconds = 1000;

// Amplitude of a kit volume: 0 or less is silence, 255 or more is full, and
// in between 10 * log10(v / 255) dB.
float VolumeToGain(int volume);

// A decoded sound at the mixer's rate: interleaved stereo 16-bit samples,
// the output's own precision, at half the memory of floats (the music layers
// are long).
struct SoundData {
    std::vector<int16_t> samples;
    int64_t frames = 0;
};

// Decodes a WAV file held in memory and converts it once to 16-bit stereo at
// `rate`. False when the bytes are not a WAV file SDL can read.
bool DecodeWav(const std::vector<uint8_t>& bytes, int rate, SoundData& out);
// Converts 16-bit stereo from rate `from` to `to` in one piece; false when
// SDL cannot (or the sound is too long for its converter).
bool ConvertRate(std::vector<int16_t>& samples, int from, int to);
// A WAV or an Ogg Vorbis file, whichever the bytes are (see VorbisStream.h).
bool DecodeSound(const std::vector<uint8_t>& bytes, int rate, SoundData& out);

// One play moving through a sound, with its fade envelope.
struct Cursor {
    int64_t pos = 0;
    float env = 0;  // fade envelope, 0..1
    float envTarget = 0;
    float envStep = 0;
    int envLeft = 0;  // samples until env reaches envTarget
    bool active = false;
    bool loop = false;
    bool fresh = false;  // started but not yet heard
};

struct Channel;

// One play buffer of a handle. A restart moves the sounding play into `tail`
// to fade out while the new play begins in `main`.
struct Voice {
    Channel* channel = nullptr;
    Cursor main;
    Cursor tail;
    uint32_t serial = 0;  // the play in `main`
    bool linked = false;
    Voice* prev = nullptr;
    Voice* next = nullptr;
    // Written by the mixer: the last play of this buffer that has ended.
    std::atomic<uint32_t> endedSerial{0};
};

// A loaded sound handle. The game-side fields belong to the game thread, the
// mixer-side fields to whoever runs the mixer; only the voices' endedSerial
// and `drained` are shared.
//
// A released handle is gone for the game at once, but what it was playing
// finishes in the mixer, faded or rung out, never cut; the game frees the
// channel once the mixer has taken in the release and reported it drained.
struct Channel {
    // Shared with other handles of the same file; never changed.
    std::shared_ptr<const SoundData> data;
    int voiceCount = 0;
    std::unique_ptr<Voice[]> voices;

    // Game side.
    std::vector<uint32_t> started;  // per buffer, the last play asked for
    std::vector<uint32_t> stopped;  // per buffer, the last play stopped
    uint32_t lastSerial = 0;
    int nextVoice = 0;
    float requestedGain = 1.0f;

    // Mixer side: the volume as a ramp over the mixer's sample clock.
    float gainFrom = 1.0f;
    float gainTo = 1.0f;
    int64_t rampStart = 0;
    int64_t rampEnd = 0;
    bool released = false;

    // Written by the mixer when a released channel has nothing left sounding;
    // the mixer never touches the channel after that.
    std::atomic<bool> drained{false};

    explicit Channel(int buffers);
    float GainAt(int64_t clock) const;
};

struct Command {
    enum Op : uint8_t { Start, Stop, Volume, Release };
    Op op = Start;
    bool loop = false;
    int voice = 0;
    uint32_t serial = 0;
    float gain = 0;
    Channel* channel = nullptr;
};

// Single producer (the game thread), single consumer (the mixer). The
// producer publishes whole batches, so the consumer never sees half a frame.
class CommandRing {
public:
    static constexpr size_t kCapacity = 8192;

    // Appends the commands and publishes them together; false (and nothing
    // appended) when they do not fit now.
    bool TryPush(const Command* commands, size_t count);
    size_t Space() const;
    // Applies every published command in order.
    template <typename F>
    void Drain(F&& apply) {
        const uint64_t end = published_.load(std::memory_order_acquire);
        uint64_t at = consumed_.load(std::memory_order_relaxed);
        for (; at < end; ++at)
            apply(slots_[at % kCapacity]);
        consumed_.store(end, std::memory_order_release);
    }
    // Commands consumed since the last Reset.
    uint64_t Consumed() const { return consumed_.load(std::memory_order_acquire); }
    // Only while nobody consumes.
    void Reset();

private:
    std::array<Command, kCapacity> slots_{};
    std::atomic<uint64_t> published_{0};
    std::atomic<uint64_t> consumed_{0};
};

class Mixer {
public:
    Mixer(int rate, CommandRing& ring);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Renders `frames` stereo samples, taking in the published requests at
    // the start of every buffer. With `out` null the plays only advance.
    void Render(int16_t* out, int frames);

    int rate;
    int fadeFrames;     // start and stop ramps
    int ringOutFrames;  // see kRingOutMilliseconds
    int64_t clock = 0;  // samples rendered so far

private:
    void Apply(const Command& command);
    void MixBlock(float* accum, int frames);
    void MixCursor(Voice& voice, Cursor& cursor, bool isMain, float* accum, int frames);
    void Link(Voice& voice);
    void Unlink(Voice& voice);
    void FadeOut(Cursor& cursor) const;
    void Release(Channel& channel);
    static void MarkDrainedIfSilent(Channel& channel);
    static bool Heard(const Channel& channel);

    CommandRing& ring_;
    Voice* head_ = nullptr;
    std::vector<float> accum_;
};

}  // namespace kit::audio
