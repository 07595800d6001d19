// The kit's sound operations over its own mixer. SDL_mixer cannot start two
// channels on the same sample, and the four music layers of play must start
// together and stay aligned, so the kit mixes for itself on SDL's device.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/AudioMixer.h"
#include "platform/DataFile.h"
#include "platform/DecodeReport.h"
#include "platform/DecodedCache.h"
#include "platform/FrameClock.h"
#include "platform/Headless.h"
#include "platform/Kit.h"
#include "platform/KitTrace.h"
#include "platform/SoundDecoder.h"
#include "platform/System.h"
#include "platform/VorbisStream.h"

namespace kit::audio {

namespace {

constexpr int kDefaultRate = 44100;
// Sounds this long (about a second of CD audio) or longer decode in the
// background when a device plays.
constexpr size_t kBackgroundBytes = 176400;

// "RIFF", size, "WAVE": enough to tell a sound file from anything else.
constexpr size_t kWavHeadBytes = 12;
bool LooksLikeWav(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
           std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE");
}
// Without threads, the long sounds are decoded between frames in slices of
// this many bytes, within the time DecodeDeadline gives: the four music
// layers of play take a second or so to be ready, and no frame waits for
// them. A slice is small, since the last one may end past the time: one
// written into memory the page has not touched yet takes a few milliseconds
// on a slow machine.
constexpr size_t kSliceBytes = size_t(64) << 10;
// More buffers than this for one handle would only be a runaway request.
constexpr int kMaxBuffers = 64;

enum class Mode {
    Silent,    // no device: plays advance by the real time, unheard
    Headless,  // no device: every frame renders one frame of audio
    Device,    // the audio thread mixes
};

struct AudioState {
    Mode mode = Mode::Silent;
    bool initialised = false;
    SDL_AudioDeviceID device = 0;
    bool subsystemOpen = false;
    int rate = kDefaultRate;

    CommandRing ring;
    std::unique_ptr<Mixer> mixer;

    std::map<int, std::unique_ptr<Channel>> channels;
    int nextHandle = 1;

    // Requests of the frame under way, and whole frames that did not fit in
    // the ring yet (they go later, but still together and in order).
    std::vector<Command> batch;
    std::deque<std::vector<Command>> backlog;
    uint64_t issued = 0;  // commands ever queued; the ring consumes them in order
    // Freed handles wait here until the mixer has taken in their release and
    // what they were playing has faded or rung out.
    std::vector<std::pair<uint64_t, std::unique_ptr<Channel>>> graveyard;

    // Long sounds loaded with a device (or none) decode on a worker thread,
    // or between frames where there are no threads: their handles exist at
    // once, and the requests that name one wait, with every request after
    // them, until it is ready.
    struct Decoding {
        std::shared_ptr<SoundDecoder> decoder;
        std::future<void> worker;  // not valid: decoded between frames
    };
    std::map<Channel*, Decoding> decoding;

    // Headless frame rhythm and capture.
    int frameCount = 0;
    bool capture = false;
    std::vector<int16_t> captured;

    // Without a device: real time still passes for the plays.
    std::chrono::steady_clock::time_point lastAdvance;
    int64_t pendingNanoFrames = 0;  // nanoseconds x rate not yet rendered

    // A device left open at exit must stop calling into the mixer before the
    // mixer goes.
    ~AudioState() {
        if (device != 0)
            SDL_CloseAudioDevice(device);
    }
};

AudioState& State() {
    static AudioState state;
    return state;
}

void AudioCallback(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(userdata);
    mixer->Render(reinterpret_cast<int16_t*>(stream),
                  length / static_cast<int>(2 * sizeof(int16_t)));
}

Channel* Find(int handle) {
    AudioState& s = State();
    auto it = s.channels.find(handle);
    return it == s.channels.end() ? nullptr : it->second.get();
}

void Queue(const Command& command) {
    AudioState& s = State();
    s.batch.push_back(command);
    ++s.issued;
}

// Hands a sound decoded in the background to its channel; false while it is
// still decoding (with `wait`, it waits). The mixer has seen no request of
// the channel yet, so the game thread may still set its data.
bool Ready(Channel* channel, bool wait) {
    AudioState& s = State();
    auto it = s.decoding.find(channel);
    if (it == s.decoding.end())
        return true;
    SoundDecoder& decoder = *it->second.decoder;
    if (it->second.worker.valid()) {
        if (!wait &&
            it->second.worker.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
            return false;
        it->second.worker.get();
    } else if (wait) {
        while (!decoder.Step(SIZE_MAX)) {
        }
    } else if (!decoder.Done()) {
        return false;
    }
    std::shared_ptr<const SoundData> data = std::move(decoder.data);
    const DecodedKey& key = decoder.key;
    if (data) {
        // Loaded twice while the first was decoding, or again after: one
        // copy serves every handle.
        DecodedCache& cache = DecodedCache::Instance();
        if (auto shared = std::static_pointer_cast<const SoundData>(cache.Find(key))) {
            data = std::move(shared);
        } else {
            cache.Insert(key, std::const_pointer_cast<SoundData>(data),
                         data->samples.size() * sizeof(int16_t));
        }
    } else {
        // Not a sound after all: it stays silent, and every play of it ends
        // at once.
        data = std::make_shared<SoundData>();
    }
    channel->data = std::move(data);
    s.decoding.erase(it);
    return true;
}

// Decodes slices of the sounds that have no worker, oldest first, until
// this frame's share of time is spent.
void DecodeBetweenFrames() {
    AudioState& s = State();
    const uint64_t began = SDL_GetPerformanceCounter();
    const uint64_t until =
        DecodeDeadline(began, FrameClock::Instance().workBegan, SDL_GetPerformanceFrequency());
    bool sliced = false;
    for (auto& [channel, decoding] : s.decoding) {
        if (decoding.worker.valid())
            continue;
        sliced = true;
        while (!decoding.decoder->Step(kSliceBytes) && SDL_GetPerformanceCounter() < until) {
        }
        if (SDL_GetPerformanceCounter() >= until)
            break;
    }
    if (sliced) {
        ReportDecodeWork(double(SDL_GetPerformanceCounter() - began) * 1000.0 /
                         double(SDL_GetPerformanceFrequency()));
    }
}

void Publish() {
    AudioState& s = State();
    if (!s.decoding.empty())
        DecodeBetweenFrames();
    if (!s.batch.empty()) {
        s.backlog.push_back(std::move(s.batch));
        s.batch = {};
    }
    while (!s.backlog.empty()) {
        std::vector<Command>& front = s.backlog.front();
        if (!s.decoding.empty() && !std::all_of(front.begin(), front.end(), [](const Command& c) {
                return Ready(c.channel, false);
            })) {
            break;
        }
        if (front.size() > CommandRing::kCapacity) {
            // A frame larger than the whole ring cannot go as one; it goes in
            // the largest pieces that fit.
            const size_t part = std::min(front.size(), s.ring.Space());
            if (part == 0)
                break;
            s.ring.TryPush(front.data(), part);
            front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(part));
            continue;
        }
        if (!s.ring.TryPush(front.data(), front.size()))
            break;
        s.backlog.pop_front();
    }
}

// With `mixerGoing`, the mixer is about to be replaced, and a sound it has
// taken the release of will not be heard again anyway.
void CollectGraveyard(bool mixerGoing = false) {
    AudioState& s = State();
    const uint64_t consumed = s.ring.Consumed();
    const size_t freed = std::erase_if(s.graveyard, [consumed, mixerGoing](const auto& entry) {
        return entry.first <= consumed &&
               (mixerGoing || entry.second->drained.load(std::memory_order_acquire));
    });
    if (freed > 0)
        DecodedCache::Instance().Trim();
}

void CloseDevice() {
    AudioState& s = State();
    if (s.device != 0) {
        // Waits for the callback to return: the mixer is ours again after.
        SDL_CloseAudioDevice(s.device);
        s.device = 0;
    }
    if (s.subsystemOpen) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.subsystemOpen = false;
    }
}

void StartSilent() {
    AudioState& s = State();
    s.mode = Mode::Silent;
    s.lastAdvance = std::chrono::steady_clock::now();
    s.pendingNanoFrames = 0;
}

bool OpenDevice() {
    AudioState& s = State();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    s.subsystemOpen = true;
    SDL_AudioSpec want{};
    want.freq = kDefaultRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kMaxBlockFrames;
    want.callback = AudioCallback;
    // The mixer is made once the rate is known; the callback only runs after
    // the device is unpaused below.
    s.mixer = std::make_unique<Mixer>(kDefaultRate, s.ring);
    want.userdata = s.mixer.get();
    SDL_AudioSpec have{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (s.device == 0) {
        CloseDevice();
        return false;
    }
    s.rate = have.freq;
    s.mixer->rate = have.freq;
    s.mixer->fadeFrames = std::max(1, have.freq * 128 / kDefaultRate);
    s.mixer->ringOutFrames = have.freq * kRingOutMilliseconds / 1000;
    s.mode = Mode::Device;
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

// Renders `frames` samples on the game thread; only without a device.
void RenderHere(int16_t* out, int frames) {
    AudioState& s = State();
    if (!s.mixer)
        s.mixer = std::make_unique<Mixer>(s.rate, s.ring);
    s.mixer->Render(out, frames);
}

void AdvanceSilent() {
    AudioState& s = State();
    const auto now = std::chrono::steady_clock::now();
    const int64_t nanos =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - s.lastAdvance).count();
    s.lastAdvance = now;
    s.pendingNanoFrames += std::max<int64_t>(0, nanos) * s.rate;
    const int64_t frames = s.pendingNanoFrames / 1000000000;
    s.pendingNanoFrames -= frames * 1000000000;
    // Long stalls (a debugger, a suspended machine) are rendered in pieces;
    // with no output the plays only advance, which is cheap.
    int64_t left = frames;
    do {
        const int n = static_cast<int>(std::min<int64_t>(left, 1 << 20));
        RenderHere(nullptr, n);
        left -= n;
    } while (left > 0);
}

// Sounds loaded before the mixer was set up keep their handles but start the
// new mixer with nothing under way.
void ForgetPlays() {
    AudioState& s = State();
    // Whatever was asked so far is taken in by the old mixer first, so that
    // released sounds can be freed.
    while (!s.decoding.empty())
        Ready(s.decoding.begin()->first, true);
    do {
        Publish();
        RenderHere(nullptr, 0);
    } while (!s.backlog.empty());
    CollectGraveyard(true);
    for (auto& [handle, channel] : State().channels) {
        for (int i = 0; i < channel->voiceCount; ++i) {
            Voice& voice = channel->voices[i];
            voice.main = Cursor{};
            voice.tail = Cursor{};
            voice.linked = false;
            voice.prev = voice.next = nullptr;
            voice.endedSerial.store(channel->started[i], std::memory_order_release);
        }
        channel->gainFrom = channel->gainTo = channel->requestedGain;
        channel->rampStart = channel->rampEnd = 0;
    }
}

}  // namespace

void Init(bool headless) {
    AudioState& s = State();
    if (s.initialised)
        Shutdown();
    if (!s.channels.empty())
        ForgetPlays();
    s.initialised = true;
    s.rate = kDefaultRate;
    s.frameCount = 0;
    s.captured.clear();
    s.mixer.reset();
    if (headless) {
        s.mode = Mode::Headless;
        return;
    }
    if (!OpenDevice()) {
        s.mixer.reset();
        s.rate = kDefaultRate;
        StartSilent();
    }
}

void Shutdown() {
    AudioState& s = State();
    CloseDevice();
    s.mixer.reset();
    s.decoding.clear();  // waits for the workers
    s.channels.clear();
    s.graveyard.clear();
    s.batch.clear();
    s.backlog.clear();
    s.ring.Reset();
    s.issued = 0;
    // The capture stays readable after the session has ended.
    s.frameCount = 0;
    s.rate = kDefaultRate;
    s.mode = Mode::Silent;
    s.initialised = false;
}

uint64_t DecodeDeadline(uint64_t now, uint64_t frameBegan, uint64_t frequency) {
    const uint64_t share = now + frequency * kDecodeShareMicroseconds / 1000000;
    if (frameBegan == 0 || frameBegan > now)
        return share;
    const uint64_t busy = frameBegan + frequency * kBusyFrameMicroseconds / 1000000;
    return std::max(now, std::min(share, busy));
}

void EndFrame() {
    AudioState& s = State();
    if (s.mode == Mode::Device && SDL_GetAudioDeviceStatus(s.device) == SDL_AUDIO_STOPPED) {
        // The device went away (unplugged): carry on silently, with the plays
        // still keeping time.
        CloseDevice();
        StartSilent();
    }
    Publish();
    switch (s.mode) {
        case Mode::Device:
            break;
        case Mode::Headless: {
            // 735 samples, and 736 every third frame: 60 frames make 44100.
            const int frames = s.frameCount % 3 == 2 ? 736 : 735;
            ++s.frameCount;
            if (s.capture) {
                const size_t at = s.captured.size();
                s.captured.resize(at + static_cast<size_t>(frames) * 2);
                RenderHere(s.captured.data() + at, frames);
            } else {
                RenderHere(nullptr, frames);
            }
            break;
        }
        case Mode::Silent:
            AdvanceSilent();
            break;
    }
    CollectGraveyard();
}

}  // namespace kit::audio

using kit::audio::Channel;
using kit::audio::Command;

int LoadSoundMem(const char* fileName, int bufferNum, int /*unionHandle*/) {
    auto& s = kit::audio::State();
    int handle = -1;
    // A long sound, where no frame waits for the mixer, is read and decoded on
    // a worker, so that the frames drawn meanwhile (the title's first) do not
    // wait for megabytes of music. Only its head is read here: a file that is
    // no sound still gives no handle.
    std::unique_ptr<archive::DataStream> stream = kit::OpenSoundFile(fileName);
    bool background = false;
    if (stream && s.mode != kit::audio::Mode::Headless) {
        std::vector<uint8_t> head(kit::audio::kWavHeadBytes);
        head.resize(stream->Read(head.data(), head.size()));
        // Decoding Vorbis is work whatever its length; copying a short WAV
        // is not.
        background =
            kit::audio::LooksLikeOgg(head.data(), head.size()) ||
            (stream->Size() >= kit::audio::kBackgroundBytes && kit::audio::LooksLikeWav(head));
    }
    std::shared_ptr<const kit::audio::SoundData> data;
    std::vector<uint8_t> bytes;
    if (stream && !background && stream->ReadAll(bytes)) {
        // The sound is shared with earlier loads of the same bytes at the same
        // rate; each handle still plays it with its own buffers and volume.
        kit::DecodedCache& cache = kit::DecodedCache::Instance();
        const kit::DecodedKey key = kit::MakeDecodedKey(fileName, bytes, s.rate);
        data = std::static_pointer_cast<const kit::audio::SoundData>(cache.Find(key));
        if (!data) {
            auto decoded = std::make_shared<kit::audio::SoundData>();
            if (kit::audio::DecodeSound(bytes, s.rate, *decoded)) {
                cache.Insert(key, decoded, decoded->samples.size() * sizeof(int16_t));
                data = std::move(decoded);
            }
        }
    }
    if (data || background) {
        auto channel = std::make_unique<Channel>(std::clamp(bufferNum, 1, kit::audio::kMaxBuffers));
        channel->data = std::move(data);
        if (background) {
            // The worker reads through the stream opened here: the sound is
            // the file as it was at the load, whatever happens to it after.
            auto& decoding = s.decoding[channel.get()];
            decoding.decoder =
                std::make_shared<kit::audio::SoundDecoder>(fileName, std::move(stream), s.rate);
            if (kit::system::BackgroundLaunch() == std::launch::async) {
                decoding.worker = std::async(std::launch::async, [decoder = decoding.decoder] {
                    while (!decoder->Step(SIZE_MAX)) {
                    }
                    // SDL keeps its error text per thread and frees it only
                    // for threads of its own making.
                    SDL_TLSCleanup();
                });
            }
        }
        handle = s.nextHandle++;
        s.channels.emplace(handle, std::move(channel));
    }
    kit::TraceCall("LoadSoundMem", {static_cast<double>(handle)},
                   fileName != nullptr ? fileName : "");
    return handle;
}

// Every play starts from the beginning: the game always asks for that, and the
// blocking type, which it never uses, plays in the background like BACK.
int PlaySoundMem(int handle, int playType, int topPositionFlag) {
    kit::TraceCall("PlaySoundMem", {static_cast<double>(handle), static_cast<double>(playType),
                                    static_cast<double>(topPositionFlag)});
    Channel* channel = kit::audio::Find(handle);
    if (channel == nullptr)
        return -1;
    const int voice = channel->nextVoice;
    channel->nextVoice = (voice + 1) % channel->voiceCount;
    Command command;
    command.op = Command::Start;
    command.channel = channel;
    command.voice = voice;
    command.loop = playType == DX_PLAYTYPE_LOOP;
    command.serial = ++channel->lastSerial;
    channel->started[voice] = command.serial;
    kit::audio::Queue(command);
    return 0;
}

int StopSoundMem(int handle) {
    kit::TraceCall("StopSoundMem", {static_cast<double>(handle)});
    Channel* channel = kit::audio::Find(handle);
    if (channel == nullptr)
        return -1;
    channel->stopped = channel->started;
    Command command;
    command.op = Command::Stop;
    command.channel = channel;
    kit::audio::Queue(command);
    return 0;
}

int CheckSoundMem(int handle) {
    const Channel* channel = kit::audio::Find(handle);
    if (channel == nullptr)
        return -1;
    for (int i = 0; i < channel->voiceCount; ++i) {
        // A play asked for this frame counts as sounding before the mixer has
        // even seen it.
        const uint32_t ended = std::max(
            channel->stopped[i], channel->voices[i].endedSerial.load(std::memory_order_acquire));
        if (channel->started[i] > ended)
            return 1;
    }
    return 0;
}

int ChangeVolumeSoundMem(int volume, int handle) {
    kit::TraceCall("ChangeVolumeSoundMem",
                   {static_cast<double>(volume), static_cast<double>(handle)});
    Channel* channel = kit::audio::Find(handle);
    if (channel == nullptr)
        return -1;
    const float gain = kit::audio::VolumeToGain(volume);
    // The play scenes set their volumes every frame; an unchanged value need
    // not travel.
    if (gain == channel->requestedGain)
        return 0;
    channel->requestedGain = gain;
    Command command;
    command.op = Command::Volume;
    command.channel = channel;
    command.gain = gain;
    kit::audio::Queue(command);
    return 0;
}

int DeleteSoundMem(int handle) {
    kit::TraceCall("DeleteSoundMem", {static_cast<double>(handle)});
    auto& s = kit::audio::State();
    auto it = s.channels.find(handle);
    if (it == s.channels.end())
        return -1;
    Command command;
    command.op = Command::Release;
    command.channel = it->second.get();
    kit::audio::Queue(command);
    // The mixer may still hold the sound until it has taken in the release
    // and finished what it was playing.
    s.graveyard.emplace_back(s.issued, std::move(it->second));
    s.channels.erase(it);
    return 0;
}

namespace kit {

void EnableAudioCapture(bool on) {
    audio::State().capture = on;
}

const std::vector<int16_t>& CapturedAudio() {
    return audio::State().captured;
}

void ClearCapturedAudio() {
    audio::State().captured.clear();
}

void RenderAudio(int frames, std::vector<int16_t>& out) {
    auto& s = audio::State();
    out.assign(static_cast<size_t>(std::max(frames, 0)) * 2, 0);
    // While a device plays, the mixer belongs to the audio thread.
    if (s.mode == audio::Mode::Device)
        return;
    audio::Publish();
    audio::RenderHere(out.data(), std::max(frames, 0));
    audio::CollectGraveyard();
}

int LiveSoundCount() {
    return static_cast<int>(audio::State().channels.size());
}

int FadingSoundCount() {
    return static_cast<int>(audio::State().graveyard.size());
}

}  // namespace kit
