// GIF's variable-width LZW: codes of 9 to 12 bits packed least significant bit
// first, a clear code first, the end code last. A full table is used as it
// stands (decoders stop adding strings then) for as long as it codes the
// pixels better than a fresh one did on average; then a clear code starts a
// new table. Clearing at once whenever the table fills costs 4 to 5 % more.
#include "gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>

namespace record {
namespace {

// The smallest and largest minimum code size: pixels are 8-bit indices, and
// GIF asks for at least 2 bits.
constexpr int SmallestCodeSize = 2;
constexpr int LargestCodeSize = 8;
constexpr int MaxCodeBits = 12;
constexpr uint32_t TableLimit = 1u << MaxCodeBits;  // 4096 codes
constexpr size_t SubBlockBytes = 255;
// How a full table is judged: over each window of this many pixels, its bits
// per pixel against those of the table's life from the clear until it filled.
constexpr size_t JudgedPixels = 4096;

// Bytes gathered into sub-blocks: a length byte, then up to 255 bytes.
class SubBlockWriter {
public:
    explicit SubBlockWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void Put(uint32_t code, int bits) {
        m_written += static_cast<uint64_t>(bits);
        m_bits |= static_cast<uint64_t>(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            Byte(static_cast<uint8_t>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void Finish() {
        if (m_count > 0) Byte(static_cast<uint8_t>(m_bits));
        m_bits = 0;
        m_count = 0;
        if (m_fill > 0) EndBlock();
        m_out.push_back(0);  // the block terminator
    }
    // Every bit put so far.
    uint64_t Written() const { return m_written; }

private:
    void Byte(uint8_t b) {
        if (m_fill == 0) {
            m_lengthAt = m_out.size();
            m_out.push_back(0);
        }
        m_out.push_back(b);
        if (++m_fill == SubBlockBytes) EndBlock();
    }
    void EndBlock() {
        m_out[m_lengthAt] = static_cast<uint8_t>(m_fill);
        m_fill = 0;
    }
    std::vector<uint8_t>& m_out;
    uint64_t m_bits{0};
    int m_count{0};
    size_t m_lengthAt{0};
    size_t m_fill{0};
    uint64_t m_written{0};
};

// (prefix code, next index) -> code, open-addressed: at most 4090 strings are
// defined between clears, so 8192 slots stay under half full. A slot holds the
// 20-bit key above the 12-bit code; code 0 is never a string's, so 0 is empty.
class StringTable {
public:
    void Clear() { std::fill(std::begin(m_slots), std::end(m_slots), 0u); }
    // The code of the string, or 0 with `slot` where it goes.
    uint32_t Find(uint32_t prefix, uint8_t next, uint32_t& slot) const {
        const uint32_t key = (prefix << 8) | next;
        for (slot = (key * 2654435761u) >> (32 - SlotBits);; slot = (slot + 1) & (SlotCount - 1)) {
            const uint32_t entry = m_slots[slot];
            if (entry == 0) return 0;
            if ((entry >> CodeBits) == key) return entry & CodeMask;
        }
    }
    void Add(uint32_t slot, uint32_t prefix, uint8_t next, uint32_t code) {
        m_slots[slot] = (((prefix << 8) | next) << CodeBits) | code;
    }

private:
    static constexpr int SlotBits = 13;
    static constexpr uint32_t SlotCount = 1u << SlotBits;
    static constexpr int CodeBits = 12;
    static constexpr uint32_t CodeMask = (1u << CodeBits) - 1;
    uint32_t m_slots[SlotCount]{};
};

// The strings that repeat one index, which a run of that index walks through
// one longer string a pixel: the code of n pixels of index c is codes[c][n - 1],
// and a code's string is `length[code]` pixels of `index[code]` (length 0: a
// string of other pixels). A run is then passed in one step, as far as the
// table has strings of it.
struct RunStrings {
    std::vector<uint16_t> codes[256];
    uint16_t length[TableLimit]{};
    uint8_t index[TableLimit]{};

    void Clear(uint32_t clearCode) {
        for (uint32_t c = 0; c < clearCode; ++c) {
            codes[c].assign(1, static_cast<uint16_t>(c));
            length[c] = 1;
            index[c] = static_cast<uint8_t>(c);
        }
    }
    // The string of `code` is that of `prefix` and one more pixel, `next`.
    void Add(uint32_t code, uint32_t prefix, uint8_t next) {
        const bool repeats = length[prefix] != 0 && index[prefix] == next;
        length[code] = repeats ? static_cast<uint16_t>(length[prefix] + 1) : 0;
        index[code] = next;
        if (repeats) codes[next].push_back(static_cast<uint16_t>(code));
    }
};

// How many of the first `limit` pixels may be `value`: pixels[i] or
// alternatives[i] is, eight at a time.
size_t RunLength(const uint8_t* pixels, const uint8_t* alternatives, uint8_t value, size_t limit) {
    size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t pattern = 0x0101010101010101ull * value;
        constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
        // The top bit of each byte that is zero.
        auto zeroBytes = [](uint64_t x) { return ~(((x & Low7) + Low7) | x | Low7); };
        for (; n + 8 <= limit; n += 8) {
            uint64_t word, other;
            std::memcpy(&word, pixels + n, 8);
            std::memcpy(&other, alternatives + n, 8);
            const uint64_t may = zeroBytes(word ^ pattern) | zeroBytes(other ^ pattern);
            if (const uint64_t mayNot = ~may & ~Low7; mayNot != 0)
                return n + static_cast<size_t>(std::countr_zero(mayNot)) / 8;
        }
    }
    while (n < limit && (pixels[n] == value || alternatives[n] == value)) ++n;
    return n;
}

// Each worker codes with tables of its own, kept from one image to the next.
class Coder {
public:
    void Encode(const uint8_t* pixels, const uint8_t* alternatives, size_t count, std::vector<uint8_t>& out);

private:
    // A string of the table and where it ends in the picture.
    struct Match {
        uint32_t code;
        size_t end;
    };
    Match Longest(uint32_t code, size_t from);
    void Reset(uint32_t clearCode) {
        m_table.Clear();
        m_runs.Clear(clearCode);
    }
    void Add(uint32_t code, uint32_t prefix, uint8_t next);

    StringTable m_table;
    RunStrings m_runs;
    uint8_t m_first[TableLimit]{};  // each string's first index
    const uint8_t* m_pixels{nullptr};
    const uint8_t* m_alternatives{nullptr};
    size_t m_count{0};
};

// The string is `prefix` and one more pixel, `next`.
void Coder::Add(uint32_t code, uint32_t prefix, uint8_t next) {
    uint32_t slot = 0;
    // Already there when the match did not look at this alternative (it looks
    // at a number only): the decoder defines the code all the same, unused.
    if (m_table.Find(prefix, next, slot) != 0) return;
    m_table.Add(slot, prefix, next, code);
    m_runs.Add(code, prefix, next);
    m_first[code] = m_first[prefix];
}

// The longest string of the table that the pixels from `from` on can be
// coded as, given that they start with the string of `code`: each pixel as
// itself or as its alternative. Where both continue a string, both ways are
// followed (the pixel itself first; the first of the longest wins), up to a
// number of lookups, then the first that continues.
Coder::Match Coder::Longest(uint32_t code, size_t from) {
    constexpr int MaxLookups = 48;
    constexpr int MaxBranches = 16;
    Match best{code, from};
    Match branches[MaxBranches];
    int waiting = 0;
    int lookups = 0;
    Match at{code, from};
    for (;;) {
        for (;;) {
            if (at.end > best.end) best = at;
            if (at.end == m_count) break;
            const uint8_t pixel = m_pixels[at.end], other = m_alternatives[at.end];
            // Along a run of the index that the string repeats, to the longest
            // such string in the table: what the lookups would find.
            if (m_runs.length[at.code] != 0 && (m_runs.index[at.code] == pixel || m_runs.index[at.code] == other)) {
                const uint8_t index = m_runs.index[at.code];
                const std::vector<uint16_t>& longer = m_runs.codes[index];
                const size_t length = m_runs.length[at.code];
                if (longer.size() > length) {
                    const size_t n = 1 + RunLength(m_pixels + at.end + 1, m_alternatives + at.end + 1, index,
                                                   std::min(m_count - at.end, longer.size() - length) - 1);
                    at = {longer[length + n - 1], at.end + n};
                    continue;
                }
            }
            uint32_t slot = 0;
            const uint32_t itself = m_table.Find(at.code, pixel, slot);
            if (other == pixel || lookups >= MaxLookups) {
                if (itself == 0) break;
                at = {itself, at.end + 1};
                continue;
            }
            ++lookups;
            const uint32_t alternative = m_table.Find(at.code, other, slot);
            if (itself != 0 && alternative != 0 && waiting < MaxBranches) branches[waiting++] = {alternative, at.end + 1};
            if (itself != 0)
                at = {itself, at.end + 1};
            else if (alternative != 0)
                at = {alternative, at.end + 1};
            else
                break;
        }
        if (waiting == 0) return best;
        at = branches[--waiting];
    }
}

void Coder::Encode(const uint8_t* pixels, const uint8_t* alternatives, size_t count, std::vector<uint8_t>& out) {
    m_pixels = pixels;
    m_alternatives = alternatives;
    m_count = count;
    // The minimum code size: as many bits as the largest index in the image
    // needs. A frame of the first few colours of the table starts with codes of
    // a few bits instead of nine.
    uint8_t largest = 0;
    if (count > 0) {
        largest = *std::max_element(pixels, pixels + count);
        if (alternatives != pixels) largest = std::max(largest, *std::max_element(alternatives, alternatives + count));
    }
    int codeSize = SmallestCodeSize;
    while (codeSize < LargestCodeSize && (1u << codeSize) <= largest) ++codeSize;
    const uint32_t ClearCode = 1u << codeSize;
    const uint32_t EndCode = ClearCode + 1;
    const uint32_t FirstFreeCode = ClearCode + 2;
    out.push_back(static_cast<uint8_t>(codeSize));
    SubBlockWriter writer(out);
    Reset(ClearCode);
    for (uint32_t c = 0; c < ClearCode; ++c) m_first[c] = static_cast<uint8_t>(c);
    int bits = codeSize + 1;
    uint32_t nextCode = FirstFreeCode;
    writer.Put(ClearCode, bits);
    // The table's life: where it began, in pixels and bits; once full, its
    // bits per pixel until then (as a fraction written/pixels), and the window
    // being judged.
    size_t tableStart = 0;
    uint64_t tableStartBits = writer.Written();
    bool full = false;
    uint64_t fullBits = 0, fullPixels = 1;
    size_t windowStart = 0;
    uint64_t windowStartBits = 0;
    // The string just written, whose string and the next one's first pixel the
    // table gets next; none at the start of a table.
    bool previous = false;
    uint32_t previousCode = 0;
    for (size_t i = 0; i < count;) {
        // The next string's first pixel: itself, or its alternative where that
        // starts a longer string.
        uint8_t first = pixels[i];
        if (alternatives[i] != first &&
            Longest(alternatives[i], i + 1).end > Longest(pixels[i], i + 1).end)
            first = alternatives[i];
        if (previous && !full) {
            Add(nextCode, previousCode, first);
            nextCode += 1;
            // The decoder defines each code one code later than this side, so
            // it widens its codes when this side has defined one code more.
            if (nextCode > (1u << bits) && bits < MaxCodeBits) bits += 1;
            if (nextCode == TableLimit) {
                // Full: used as it stands while it does well.
                full = true;
                fullBits = writer.Written() - tableStartBits;
                fullPixels = std::max<uint64_t>(1, i - tableStart);
                windowStart = i;
                windowStartBits = writer.Written();
            }
        }
        const Match match = Longest(first, i + 1);
        writer.Put(match.code, bits);
        previous = true;
        previousCode = match.code;
        i = match.end;
        if (!full || i - windowStart < JudgedPixels || i == count) continue;
        const uint64_t windowBits = writer.Written() - windowStartBits;
        const uint64_t windowPixels = i - windowStart;
        windowStart = i;
        windowStartBits = writer.Written();
        if (windowBits * fullPixels <= fullBits * windowPixels) continue;
        // Worse than a fresh table did: start a new one.
        writer.Put(ClearCode, bits);
        Reset(ClearCode);
        bits = codeSize + 1;
        nextCode = FirstFreeCode;
        full = false;
        previous = false;
        tableStart = i;
        tableStartBits = writer.Written();
    }
    // The decoder defines a code on reading the last one, and may widen then.
    if (previous && !full) {
        nextCode += 1;
        if (nextCode > (1u << bits) && bits < MaxCodeBits) bits += 1;
    }
    writer.Put(EndCode, bits);
    writer.Finish();
}

}  // namespace

void EncodeGifImage(const uint8_t* pixels, const uint8_t* alternatives, size_t count, std::vector<uint8_t>& out) {
    thread_local std::unique_ptr<Coder> coder;
    if (!coder) coder = std::make_unique<Coder>();
    coder->Encode(pixels, alternatives ? alternatives : pixels, count, out);
}

}  // namespace record
