/*
 * Turns interleaved 16-bit samples into a whole Ogg Vorbis file in memory. EncodeVorbis sets up
 * the library state held by Encoder, writes the three header packets, then feeds the samples in
 * chunks: blocks become packets, packets become pages, and Append copies the pages to the output.
 * An empty chunk tells the library that the input is over.
 */
#include "platform/encoder/VorbisEncoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace kit {

namespace {

// libvorbis' structures are plain C: each is cleared in the reverse order of
// its set-up, whatever happens in between.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Each flag is set only after its set-up has run, so an early return does not clear a state
    // that was never made.
    bool dspReady = false;
    bool streamReady = false;
    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamReady)
            ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// A page only points into the stream's own buffers, which later calls on the stream may reuse, so
// its bytes are copied at once.
void Append(const ogg_page& page, std::vector<uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool EncodeVorbis(const std::vector<int16_t>& samples, const VorbisSettings& settings,
                  std::vector<uint8_t>& out) {
    // All the refusals come before the first page, so a false answer leaves `out` empty.
    out.clear();
    const int channels = settings.channels;
    if (channels < 1 || channels > 2 || samples.size() % size_t(channels) != 0)
        return false;
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, channels, settings.rate, settings.quality) != 0)
        return false;
    // No encoder name or date: the comment header stays the same bytes.
    if (vorbis_analysis_init(&e.dsp, &e.info) != 0)
        return false;
    vorbis_block_init(&e.dsp, &e.block);
    e.dspReady = true;
    ogg_stream_init(&e.stream, int(settings.serial));
    e.streamReady = true;

    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &identification);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // The headers end their own page, as the format asks.
    while (ogg_stream_flush(&e.stream, &page) != 0)
        Append(page, out);

    const size_t frames = samples.size() / size_t(channels);
    constexpr size_t kChunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 10,000 frames go in as 4096, 4096 and 1808; the fourth round finds 0 and marks the end.
        const size_t n = std::min(kChunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&e.dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
            for (size_t i = 0; i < n; ++i) {
                // Interleaved samples are split into one float row per channel; -32768 becomes
                // -1.0, and 32767 stays just under 1.
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)] / 32768.f;
            }
            vorbis_analysis_wrote(&e.dsp, int(n));
            done += n;
        }
        // A chunk may complete no block or several, so all that is ready is drained before more
        // goes in.
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    Append(page, out);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        if (n == 0 && !ended) {
            // The last packet went in without filling a page.
            while (ogg_stream_flush(&e.stream, &page) != 0) {
                Append(page, out);
                ended = ended || ogg_page_eos(&page) != 0;
            }
            ended = true;
        }
    }
    return true;
}

}  // namespace kit
