/*
 * Turns queued sound commands and decoded stereo samples into blocks of 16-bit output. Render
 * applies what the ring holds, sums the playing voices into a float buffer and writes it out
 * clamped, at most kMaxBlockFrames at a time. Voices with something active sit in a linked list,
 * and only those are mixed; a voice leaves it once both its cursors are idle. The sample clock is
 * the time base of the volume ramps and moves only between blocks. Ends are reported through
 * endedSerial and drained, and a channel must not be touched once drained is set.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace kit::audio {

float VolumeToGain(int volume) {
    if (volume <= 0)
        return 0.0f;
    if (volume >= 255)
        return 1.0f;
    // 10 * log10(v / 255) dB as an amplitude is (v / 255) ^ 0.5.
    return static_cast<float>(std::sqrt(volume / 255.0));
}

// Each voice keeps a pointer back to this channel, so the channel has to stay at one address while
// the mixer knows it.
Channel::Channel(int buffers)
    : voiceCount(buffers), voices(new Voice[buffers]), started(buffers, 0), stopped(buffers, 0) {
    for (int i = 0; i < buffers; ++i)
        voices[i].channel = this;
}

float Channel::GainAt(int64_t clock) const {
    // Also catches a ramp of no length, where rampStart equals rampEnd and the division below
    // would be by zero.
    if (clock >= rampEnd)
        return gainTo;
    const double t =
        static_cast<double>(clock - rampStart) / static_cast<double>(rampEnd - rampStart);
    return static_cast<float>(gainFrom + (gainTo - gainFrom) * t);
}

// Both counters only grow between resets, so their difference is the number of slots in use: 8200
// published and 8190 consumed leave 8182 free. The acquire pairs with the release in Drain, so a
// slot is not overwritten while it is still being read.
size_t CommandRing::Space() const {
    return kCapacity - static_cast<size_t>(published_.load(std::memory_order_relaxed) -
                                           consumed_.load(std::memory_order_acquire));
}

bool CommandRing::TryPush(const Command* commands, size_t count) {
    if (count > Space())
        return false;
    const uint64_t at = published_.load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i)
        slots_[(at + i) % kCapacity] = commands[i];
    // Stored after the slots are filled: the release makes their contents visible to a Drain that
    // sees the new count.
    published_.store(at + count, std::memory_order_release);
    return true;
}

void CommandRing::Reset() {
    published_.store(0, std::memory_order_relaxed);
    consumed_.store(0, std::memory_order_relaxed);
}

// The fade is 128 frames at 44100 and 139 at 48000; the floor of 1 keeps the envelope steps from
// dividing by zero.
Mixer::Mixer(int rate, CommandRing& ring)
    : rate(rate),
      fadeFrames(std::max(1, rate * 128 / 44100)),
      ringOutFrames(rate * kRingOutMilliseconds / 1000),
      ring_(ring),
      accum_(kMaxBlockFrames * 2, 0.0f) {}

void Mixer::Render(int16_t* out, int frames) {
    int done = 0;
    // Runs at least once, so even a call for zero frames takes in the waiting commands. A call for
    // 1200 is cut into 512, 512 and 176.
    do {
        ring_.Drain([this](const Command& command) { Apply(command); });
        const int n = std::min(frames - done, kMaxBlockFrames);
        if (out != nullptr)
            std::fill(accum_.begin(), accum_.begin() + n * 2, 0.0f);
        MixBlock(out != nullptr ? accum_.data() : nullptr, n);
        if (out != nullptr) {
            int16_t* dst = out + static_cast<size_t>(done) * 2;
            for (int i = 0; i < n * 2; ++i) {
                // The music and effects are levelled so that they do not
                // clip; the clamp only guards against a pile-up.
                const float s = std::clamp(accum_[i], -1.0f, 1.0f);
                dst[i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
            }
        }
        clock += n;
        done += n;
    } while (done < frames);
}

void Mixer::Link(Voice& voice) {
    if (voice.linked)
        return;
    voice.prev = nullptr;
    voice.next = head_;
    if (head_ != nullptr)
        head_->prev = &voice;
    head_ = &voice;
    voice.linked = true;
}

void Mixer::Unlink(Voice& voice) {
    if (!voice.linked)
        return;
    if (voice.prev != nullptr)
        voice.prev->next = voice.next;
    if (voice.next != nullptr)
        voice.next->prev = voice.prev;
    if (head_ == &voice)
        head_ = voice.next;
    voice.prev = voice.next = nullptr;
    voice.linked = false;
}

// Starts from the envelope's present value, so a play stopped halfway through its fade-in falls
// from 0.5 without a jump.
void Mixer::FadeOut(Cursor& cursor) const {
    cursor.envTarget = 0.0f;
    cursor.envLeft = fadeFrames;
    cursor.envStep = -cursor.env / static_cast<float>(fadeFrames);
}

bool Mixer::Heard(const Channel& channel) {
    for (int i = 0; i < channel.voiceCount; ++i) {
        const Voice& voice = channel.voices[i];
        if ((voice.main.active && !voice.main.fresh) || voice.tail.active)
            return true;
    }
    return false;
}

void Mixer::Apply(const Command& command) {
    Channel& channel = *command.channel;
    switch (command.op) {
        case Command::Start: {
            Voice& voice = channel.voices[command.voice];
            if (voice.main.active && !voice.main.fresh) {
                // The buffer is still sounding: its play fades out under the
                // new one instead of being cut.
                voice.tail = voice.main;
                FadeOut(voice.tail);
            }
            voice.serial = command.serial;
            Cursor& c = voice.main;
            c = Cursor{};
            c.loop = command.loop;
            c.fresh = true;
            c.envTarget = 1.0f;
            c.envLeft = fadeFrames;
            c.envStep = 1.0f / static_cast<float>(fadeFrames);
            // An empty sound must not become active: MixCursor would get segments of zero frames
            // and, looped, never finish.
            c.active = channel.data->frames > 0;
            if (!c.active)
                voice.endedSerial.store(voice.serial, std::memory_order_release);
            if (voice.main.active || voice.tail.active)
                Link(voice);
            break;
        }
        case Command::Stop:
            for (int i = 0; i < channel.voiceCount; ++i) {
                Voice& voice = channel.voices[i];
                if (!voice.main.active)
                    continue;
                // A play asked for and stopped before it was heard simply
                // never sounds.
                if (!voice.main.fresh) {
                    voice.tail = voice.main;
                    FadeOut(voice.tail);
                }
                voice.main.active = false;
                // The end is reported at once, without waiting for the tail to fade.
                voice.endedSerial.store(voice.serial, std::memory_order_release);
                if (!voice.tail.active)
                    Unlink(voice);
            }
            break;
        case Command::Volume: {
            // Read before the ramp fields change, as GainAt works from them. A change arriving
            // halfway through a glide from 1 to 0 thus sets out from 0.5.
            const float from = channel.GainAt(clock);
            channel.gainFrom = from;
            channel.gainTo = command.gain;
            channel.rampStart = clock;
            // Only what is heard needs to glide: a sound started and muted in
            // the same frame must not blip out at its old volume.
            const bool glide = from != command.gain && Heard(channel);
            channel.rampEnd = glide ? clock + kVolumeRampFrames : clock;
            break;
        }
        case Command::Release:
            Release(channel);
            break;
    }
}

void Mixer::Release(Channel& channel) {
    channel.released = true;
    for (int i = 0; i < channel.voiceCount; ++i) {
        Voice& voice = channel.voices[i];
        Cursor& main = voice.main;
        if (main.active) {
            // At 48000 the limit is 48000 frames: a single play with 30000 left runs to its end in
            // main, one with 60000 left is faded.
            const bool ringsOut = !main.loop && channel.data->frames - main.pos <= ringOutFrames;
            if (!ringsOut) {
                // As a stop: what sounds fades out; a play not yet heard
                // never sounds.
                if (!main.fresh) {
                    voice.tail = main;
                    FadeOut(voice.tail);
                }
                main.active = false;
            }
        }
        // A fade under way (a stop or a restart) goes on to its end.
        if (!voice.main.active && !voice.tail.active)
            Unlink(voice);
    }
    // Has to come last, as the channel may be freed once it is marked. With voices still linked it
    // does nothing, and MixBlock marks the channel when the last one ends.
    MarkDrainedIfSilent(channel);
}

void Mixer::MarkDrainedIfSilent(Channel& channel) {
    for (int i = 0; i < channel.voiceCount; ++i) {
        if (channel.voices[i].linked)
            return;
    }
    // The last touch: from here the game may free the channel.
    channel.drained.store(true, std::memory_order_release);
}

void Mixer::MixBlock(float* accum, int frames) {
    Voice* voice = head_;
    while (voice != nullptr) {
        // Fetched first because Unlink clears the voice's links and the channel may be freed
        // within this step.
        Voice* next = voice->next;
        if (voice->tail.active)
            MixCursor(*voice, voice->tail, false, accum, frames);
        if (voice->main.active)
            MixCursor(*voice, voice->main, true, accum, frames);
        if (!voice->main.active && !voice->tail.active) {
            Unlink(*voice);
            // `next` is still linked, so it is not of a channel drained here.
            if (voice->channel->released)
                MarkDrainedIfSilent(*voice->channel);
        }
        voice = next;
    }
}

// Advances one cursor through the block, adding its samples to the accumulator if there is one;
// without it positions, fades and ends move on just the same.
void Mixer::MixCursor(Voice& voice, Cursor& c, bool isMain, float* accum, int frames) {
    const Channel& channel = *voice.channel;
    const SoundData& data = *channel.data;
    int i = 0;
    while (i < frames && c.active) {
        // Split the block where a ramp or the sound ends, so that within a
        // segment both the volume and the envelope move in straight lines.
        const int64_t t = clock + i;
        // Every limit applied here is at least 1, so the loop always moves forward. With 139
        // frames of fade and 300 of a looped sound left, and no volume ramp, a block of 512 splits
        // into 139, 161 and 212.
        int64_t seg = frames - i;
        seg = std::min(seg, data.frames - c.pos);
        if (c.envLeft > 0)
            seg = std::min<int64_t>(seg, c.envLeft);
        if (t < channel.rampEnd)
            seg = std::min(seg, channel.rampEnd - t);
        const int n = static_cast<int>(seg);

        if (accum != nullptr) {
            // The 16-bit sample scale folds into the gain.
            constexpr float kScale = 1.0f / 32768.0f;
            float g = channel.GainAt(t) * kScale;
            const float dg = t < channel.rampEnd
                                 ? (channel.gainTo - channel.gainFrom) * kScale /
                                       static_cast<float>(channel.rampEnd - channel.rampStart)
                                 : 0.0f;
            float e = c.env;
            const float de = c.envLeft > 0 ? c.envStep : 0.0f;
            const int16_t* src = data.samples.data() + c.pos * 2;
            float* dst = accum + static_cast<size_t>(i) * 2;
            for (int k = 0; k < n; ++k) {
                const float a = g * e;
                dst[2 * k] += static_cast<float>(src[2 * k]) * a;
                dst[2 * k + 1] += static_cast<float>(src[2 * k + 1]) * a;
                g += dg;
                e += de;
            }
        }

        c.fresh = false;
        c.pos += n;
        i += n;
        if (c.envLeft > 0) {
            c.envLeft -= n;
            c.env = c.envLeft == 0 ? c.envTarget : c.env + c.envStep * static_cast<float>(n);
            if (c.envLeft == 0 && c.envTarget == 0.0f)
                c.active = false;
        }
        // Segments stop at the sound's end, so pos lands exactly on it and a loop resumes at frame
        // 0 with its envelope unchanged.
        if (c.active && c.pos >= data.frames) {
            if (c.loop) {
                c.pos = 0;
            } else {
                c.active = false;
            }
        }
        // The serial belongs to the play in main, so an ending tail must not report it.
        if (!c.active && isMain)
            voice.endedSerial.store(voice.serial, std::memory_order_release);
    }
}

}  // namespace kit::audio
