#include <algorithm>
#include <cstring>

#include "archive/ArchiveFormat.h"
#include "archive/Compression.h"

namespace archive {

uint8_t ChooseEscape(const uint8_t* data, size_t size) {
    size_t counts[256] = {};
    for (size_t i = 0; i < size; ++i)
        ++counts[data[i]];
    int best = 255;
    for (int v = 254; v >= 0; --v) {
        if (counts[v] < counts[best])
            best = v;
    }
    return uint8_t(best);
}

namespace {

// How hard the match finder looks. A chain this deep finds nearly every
// useful match in game data; a match this long is good enough to stop at.
constexpr int kMaxChain = 96;
constexpr int kLazyChain = 48;
constexpr size_t kNiceLength = 512;

// Token size of a back-reference: escape, code, an optional length byte and
// one to three distance bytes.
inline size_t MatchCost(size_t length, size_t distance) {
    const size_t lengthByte = (length - kMinMatch) >= 32 ? 1 : 0;
    const size_t distanceBytes = distance <= 0x100 ? 1 : distance <= 0x10000 ? 2 : 3;
    return 2 + lengthByte + distanceBytes;
}

struct Match {
    size_t length = 0;
    size_t distance = 0;
    long savings = 0;  // bytes saved against writing the same bytes as literals
};

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        const uint64_t diff = x ^ y;
        if (diff != 0)
            return n + size_t(__builtin_ctzll(diff) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

class MatchFinder {
public:
    MatchFinder(const uint8_t* data, size_t size) : data_(data), size_(size) {
        // About two heads per position up to the full window, so that even a
        // 16 MiB file keeps its chains short and free of strangers.
        int bits = 12;
        while (bits < 23 && (size_t(1) << bits) < size * 2)
            ++bits;
        hashShift_ = 32 - bits;
        head_.assign(size_t(1) << bits, kEmpty);
        size_t window = 1;
        while (window < size && window < kMaxDistance)
            window <<= 1;
        windowMask_ = window - 1;
        // Only links of positions entered in this run are ever followed, so
        // what a previous file left in the ring needs no clearing.
        if (prev_.size() < window)
            prev_.resize(window);
    }

    // Enters every position before `end` into the chains.
    void InsertUpTo(size_t end) {
        const size_t last = size_ >= kMinMatch ? size_ - kMinMatch + 1 : 0;
        end = std::min(end, last);
        for (; inserted_ < end; ++inserted_) {
            // The head table is far larger than the cache: ask for the slot
            // of a later position now, so that it is there when needed.
            if (inserted_ + kPrefetchAhead < last) {
                __builtin_prefetch(&head_[Hash(inserted_ + kPrefetchAhead)], 1);
            }
            const uint32_t h = Hash(inserted_);
            prev_[inserted_ & windowMask_] = head_[h];
            head_[h] = uint32_t(inserted_);
        }
    }

    Match Find(size_t pos, int maxChain) {
        Match best;
        if (pos + kMinMatch > size_)
            return best;
        InsertUpTo(pos);
        const size_t limit = std::min(size_ - pos, size_t(kMaxMatch));
        const uint8_t* here = data_ + pos;
        uint32_t candidate = head_[Hash(pos)];
        for (int chain = 0; candidate != kEmpty && chain < maxChain; ++chain) {
            const size_t c = candidate;
            const size_t distance = pos - c;
            if (distance > kMaxDistance)
                break;
            const uint8_t* there = data_ + c;
            // best.length < limit here: a match reaching the limit ends the walk.
            if (there[best.length] == here[best.length] && Load32(there) == Load32(here)) {
                const size_t length = CommonLength(there, here, limit);
                if (length >= kMinMatch) {
                    const long savings = long(length) - long(MatchCost(length, distance));
                    if (savings > best.savings) {
                        best = {length, distance, savings};
                        if (length >= kNiceLength || length == limit)
                            break;
                    }
                }
            }
            const uint32_t next = prev_[c & windowMask_];
            // A slot of the ring may already hold a newer position.
            if (next == kEmpty || next >= candidate)
                break;
            candidate = next;
        }
        return best;
    }

private:
    uint32_t Hash(size_t pos) const { return (Load32(data_ + pos) * 2654435761u) >> hashShift_; }

    const uint8_t* data_;
    size_t size_;
    int hashShift_ = 20;
    static constexpr size_t kPrefetchAhead = 16;
    // Positions fit 32 bits: blocks describe at most 4 GiB - 1 bytes.
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    // Kept per thread from file to file: the tables of a big file run to tens
    // of megabytes, and fresh pages for every file cost more than the search.
    static thread_local std::vector<uint32_t> head_;
    static thread_local std::vector<uint32_t> prev_;
    size_t windowMask_ = 0;
    size_t inserted_ = 0;
};

thread_local std::vector<uint32_t> MatchFinder::head_;
thread_local std::vector<uint32_t> MatchFinder::prev_;

class TokenWriter {
public:
    TokenWriter(std::vector<uint8_t>& out, uint8_t escape) : out_(out), escape_(escape) {}

    void Literal(uint8_t b) {
        out_.push_back(b);
        if (b == escape_)
            out_.push_back(b);
    }

    void Reference(size_t length, size_t distance) {
        const size_t extra = length - kMinMatch;
        const size_t d = distance - 1;
        const unsigned width = d <= 0xFF ? 0 : d <= 0xFFFF ? 1 : 2;
        unsigned t = unsigned((extra & 31) << 3) | width;
        if (extra >= 32)
            t |= 4;
        // The largest code is 254, so the shifted one still fits a byte and
        // never equals the escape.
        out_.push_back(escape_);
        out_.push_back(uint8_t(t >= escape_ ? t + 1 : t));
        if (extra >= 32)
            out_.push_back(uint8_t(extra >> 5));
        for (unsigned i = 0; i <= width; ++i)
            out_.push_back(uint8_t(d >> (8 * i)));
    }

private:
    std::vector<uint8_t>& out_;
    uint8_t escape_;
};

}  // namespace

std::vector<uint8_t> Compress(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    if (size > 0xFFFFFFFFu || (size > 0 && data == nullptr))
        return out;
    const uint8_t escape = ChooseEscape(data, size);
    out.reserve(kBlockHeaderSize + size + size / 64 + 16);
    out.resize(kBlockHeaderSize);
    TokenWriter writer(out, escape);
    MatchFinder finder(data, size);

    size_t pos = 0;
    while (pos < size) {
        Match match = finder.Find(pos, kMaxChain);
        if (match.savings <= 0) {
            writer.Literal(data[pos++]);
            continue;
        }
        // One step of lazy evaluation: a better match one byte on is worth a
        // literal now.
        while (match.length < kNiceLength && pos + 1 < size) {
            const Match next = finder.Find(pos + 1, kLazyChain);
            if (next.savings <= match.savings)
                break;
            writer.Literal(data[pos++]);
            match = next;
        }
        writer.Reference(match.length, match.distance);
        pos += match.length;
    }

    Write32(out.data(), uint32_t(size));
    Write32(out.data() + 4, uint32_t(out.size()));
    out[8] = escape;
    if (out.size() > 0xFFFFFFFFu)
        out.clear();
    return out;
}

}  // namespace archive
