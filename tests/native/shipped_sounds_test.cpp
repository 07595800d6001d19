// The shipped sounds against the samples they are made from: the Ogg Vorbis
// files of the build's data folder, decoded by the kit, are the same music.
// Built only where the asset generator is (the desktop build), since it
// makes the samples again to compare.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/VorbisStream.h"
#include "tools/assets/Music.h"
#include "tools/assets/SoundCompare.h"

namespace {

std::vector<uint8_t> ReadShipped(const std::string& name) {
    std::ifstream in(std::string(NIGHTGLAZE_GAME_DIR) + "/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<int16_t> Stereo(const assets::SoundFile& sound) {
    if (sound.channels == 2)
        return sound.samples;
    std::vector<int16_t> out;
    for (int16_t s : sound.samples)
        out.insert(out.end(), {s, s});
    return out;
}

TEST(ShippedSounds, DecodeToTheSamplesTheyWereMadeFrom) {
    for (const assets::SoundFile& sound : assets::MakeSounds()) {
        SCOPED_TRACE(sound.file);
        const std::vector<uint8_t> file = ReadShipped(assets::ShippedName(sound.file));
        kit::audio::VorbisStream stream;
        ASSERT_TRUE(stream.Open(&file));
        EXPECT_EQ(stream.Rate(), 44100);
        EXPECT_EQ(stream.Channels(), sound.channels);
        std::vector<int16_t> decoded;
        while (!stream.Step(1 << 16, decoded)) {
        }
        ASSERT_FALSE(stream.failed);
        const std::vector<int16_t> original = Stereo(sound);
        // Sample for sample as long: the encoder's priming and padding do
        // not reach the decoded sound, so a loop keeps its length.
        ASSERT_EQ(decoded.size(), original.size());

        const assets::SoundComparison c = assets::Compare(original, decoded);
        EXPECT_LT(c.levelDb, 0.25);
        // Within a decibel in every third-octave band up to 16 kHz that holds
        // anything to hear.
        EXPECT_LT(c.spectrumDb, 1.25) << "at " << c.spectrumHz << " Hz";
        EXPECT_LT(c.bandNoiseDb, 3.0);
        // No click where a loop comes round: the step from the last sample
        // to the first is one the music takes anyway, and near the
        // original's own.
        EXPECT_LE(c.seamStep, c.usualStep);
        EXPECT_LE(c.seamStep, c.originalSeamStep + 0.02);
    }
}

TEST(ShippedSounds, SameSamplesGiveTheSameFile) {
    const assets::SoundFile sound = assets::MakeSounds().at(6);
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(assets::EncodeSound(sound, assets::ShippedQuality(sound), first));
    ASSERT_TRUE(assets::EncodeSound(sound, assets::ShippedQuality(sound), second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, ReadShipped(assets::ShippedName(sound.file)));
}

}  // namespace
