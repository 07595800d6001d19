// A piece of music, played looped from its start, following the music master
// volume. Owns its handle.
#pragma once

class Music {
public:
    int handle = -1;
    int* handleRef = nullptr;
    int source = 0;

    explicit Music(const char* fileName);
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    void ApplyVolume();
    void Play();
    void Stop();
    int IsPlaying();
    // A share of the master volume, 0 to 100 %.
    void SetVolumePercent(int percent);
    // Silences this piece without touching the master volume.
    void Mute();
};
