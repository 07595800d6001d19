// A sound effect: played once in the background from its start, with up to
// three overlapping plays. Made from a file it owns its handle (source 0);
// made over a handle its owner keeps (source 1) it plays that one, and many
// Sounds may stand for one shared handle, each with its own `played` latch.
#pragma once

class Sound {
public:
    int handle = -1;
    int* handleRef = nullptr;
    int source = -1;
    bool played = false;

    explicit Sound(const char* fileName);
    explicit Sound(int* heldHandle);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void ApplyVolume();
    void Play();
    // Plays once while the latch is clear and nothing of this handle sounds;
    // menus call it every frame the cursor is over a button.
    void PlayOnce();
    void ResetOnce() { played = false; }
    int IsPlaying();
    int Stop();

private:
    int Current() const;
    bool Usable() const { return source == 0 || source == 1; }
};
