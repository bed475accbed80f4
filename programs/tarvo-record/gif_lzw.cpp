// GIF's variable-width LZW: codes of 3 to 12 bits packed least significant bit
// first, a clear code first, the end code last. A full table is used as it
// stands (decoders stop adding strings then) as the policy says: to the end,
// for as long as it codes the pixels better than a fresh one did on average,
// or not at all (a clear code then starts a new table).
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
    // Where the writer is, to go back to: the bytes after it are dropped (the
    // length byte of the sub-block it is in, `lengthAt`, is written again when
    // that sub-block ends).
    struct State {
        size_t size{0};
        uint64_t bits{0};
        int count{0};
        size_t lengthAt{0};
        size_t fill{0};
        uint64_t written{0};
    };
    State Save() const { return {m_out.size(), m_bits, m_count, m_lengthAt, m_fill, m_written}; }
    void Restore(const State& state) {
        m_out.resize(state.size);
        m_bits = state.bits;
        m_count = state.count;
        m_lengthAt = state.lengthAt;
        m_fill = state.fill;
        m_written = state.written;
    }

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

// How many of the first `limit` pixels are `value`, eight at a time.
size_t RunLength(const uint8_t* pixels, uint8_t value, size_t limit) {
    size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t pattern = 0x0101010101010101ull * value;
        for (; n + 8 <= limit; n += 8) {
            uint64_t word;
            std::memcpy(&word, pixels + n, 8);
            if (const uint64_t differs = word ^ pattern; differs != 0)
                return n + static_cast<size_t>(std::countr_zero(differs)) / 8;
        }
    }
    while (n < limit && pixels[n] == value) ++n;
    return n;
}

// Each worker codes with tables of its own, kept from one image to the next.
// The coding is a loop over the pixels that can stop where the table fills
// and go on from there in each of the ways of treating a full table: they
// differ only from that point on.
class Coder {
public:
    bool Encode(const uint8_t* pixels, size_t count, ClearPolicy policy, std::vector<uint8_t>& out);
    size_t EncodeSmallest(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out);

private:
    // Where the coding is: the pixel it has reached and the string being
    // matched, the table's size and code width, and the table's life: where it
    // began, in pixels and bits; once full, its bits per pixel until then (as a
    // fraction written/pixels), and the window being judged.
    struct State {
        size_t i{1};
        uint32_t current{0};
        uint32_t nextCode{0};
        int bits{0};
        bool full{false};
        size_t tableStart{0};
        uint64_t tableStartBits{0};
        uint64_t fullBits{0}, fullPixels{1};
        size_t windowStart{0};
        uint64_t windowStartBits{0};
    };
    State Start(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, SubBlockWriter& writer);
    // Codes from the state on: to the end, or until the table fills when
    // `untilFull`; returns whether it stopped there.
    bool Run(State& state, SubBlockWriter& writer, ClearPolicy policy, bool untilFull);
    void Finish(State& state, SubBlockWriter& writer);

    StringTable m_table;
    RunStrings m_runs;
    StringTable m_fullTable;  // the table as it filled
    RunStrings m_fullRuns;
    const uint8_t* m_pixels{nullptr};
    size_t m_count{0};
    int m_codeSize{0};
    uint32_t m_clearCode{0};
};

// The minimum code size, its byte and the first clear code; the state after them.
Coder::State Coder::Start(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, SubBlockWriter& writer) {
    m_pixels = pixels;
    m_count = count;
    // As many bits as the largest index in the image needs: a frame of the
    // first few colours of the table starts with codes of a few bits instead
    // of nine.
    const uint8_t largest = count > 0 ? *std::max_element(pixels, pixels + count) : 0;
    m_codeSize = SmallestCodeSize;
    while (m_codeSize < LargestCodeSize && (1u << m_codeSize) <= largest) ++m_codeSize;
    m_clearCode = 1u << m_codeSize;
    out.push_back(static_cast<uint8_t>(m_codeSize));
    m_table.Clear();
    m_runs.Clear(m_clearCode);
    State state;
    state.bits = m_codeSize + 1;
    state.nextCode = m_clearCode + 2;
    writer.Put(m_clearCode, state.bits);
    state.tableStartBits = writer.Written();
    state.current = count > 0 ? pixels[0] : 0;
    return state;
}

bool Coder::Run(State& state, SubBlockWriter& writer, ClearPolicy policy, bool untilFull) {
    const uint8_t* pixels = m_pixels;
    const size_t count = m_count;
    uint32_t current = state.current;
    for (size_t& i = state.i; i < count; ++i) {
        const uint8_t next = pixels[i];
        // Along a run of the index that the current string repeats, to the
        // longest such string in the table: what the lookups below would find.
        if (m_runs.length[current] != 0 && m_runs.index[current] == next) {
            const std::vector<uint16_t>& longer = m_runs.codes[next];
            const size_t length = m_runs.length[current];
            if (longer.size() > length) {
                const size_t n = 1 + RunLength(pixels + i + 1, next, std::min(count - i, longer.size() - length) - 1);
                current = longer[length + n - 1];
                i += n - 1;
                continue;
            }
        }
        uint32_t slot = 0;
        if (uint32_t code = m_table.Find(current, next, slot); code != 0) {
            current = code;
            continue;
        }
        const uint32_t prefix = current;
        writer.Put(prefix, state.bits);
        current = next;
        if (state.full) {
            if (policy == ClearPolicy::Never) continue;
            if (policy == ClearPolicy::WhenWorse) {
                if (i - state.windowStart < JudgedPixels) continue;
                const uint64_t windowBits = writer.Written() - state.windowStartBits;
                const uint64_t windowPixels = i - state.windowStart;
                state.windowStart = i;
                state.windowStartBits = writer.Written();
                if (windowBits * state.fullPixels <= state.fullBits * windowPixels) continue;
            }
            // Start a new table.
            writer.Put(m_clearCode, state.bits);
            m_table.Clear();
            m_runs.Clear(m_clearCode);
            state.bits = m_codeSize + 1;
            state.nextCode = m_clearCode + 2;
            state.full = false;
            state.tableStart = i;
            state.tableStartBits = writer.Written();
            continue;
        }
        m_table.Add(slot, prefix, next, state.nextCode);
        m_runs.Add(state.nextCode, prefix, next);
        state.nextCode += 1;
        // The decoder defines each code one code later than this side, so
        // it widens its codes when this side has defined one code more.
        if (state.nextCode > (1u << state.bits) && state.bits < MaxCodeBits) state.bits += 1;
        if (state.nextCode == TableLimit) {
            state.full = true;
            state.fullBits = writer.Written() - state.tableStartBits;
            state.fullPixels = std::max<uint64_t>(1, i - state.tableStart);
            state.windowStart = i;
            state.windowStartBits = writer.Written();
            if (untilFull) {
                ++i;
                state.current = current;
                return true;
            }
        }
    }
    state.current = current;
    return false;
}

// The last string and the end code.
void Coder::Finish(State& state, SubBlockWriter& writer) {
    if (m_count > 0) {
        writer.Put(state.current, state.bits);
        // The decoder defines a code on reading the last one, and may widen then.
        if (!state.full) {
            state.nextCode += 1;
            if (state.nextCode > (1u << state.bits) && state.bits < MaxCodeBits) state.bits += 1;
        }
    }
    writer.Put(m_clearCode + 1, state.bits);
    writer.Finish();
}

bool Coder::Encode(const uint8_t* pixels, size_t count, ClearPolicy policy, std::vector<uint8_t>& out) {
    SubBlockWriter writer(out);
    State state = Start(pixels, count, out, writer);
    const bool filled = Run(state, writer, policy, true);
    if (filled) Run(state, writer, policy, false);
    Finish(state, writer);
    return filled;
}

// Codes up to where the table fills, then on from there in each way of
// treating the full table, each from the full table; the smallest is kept.
size_t Coder::EncodeSmallest(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out) {
    const size_t begin = out.size();
    SubBlockWriter writer(out);
    State state = Start(pixels, count, out, writer);
    if (!Run(state, writer, ClearPolicy::Never, true)) {
        Finish(state, writer);
        return out.size() - begin;
    }
    const SubBlockWriter::State filled = writer.Save();
    const State atFull = state;
    m_fullTable = m_table;
    m_fullRuns = m_runs;
    std::vector<uint8_t> best;
    uint8_t bestLength = 0;  // of the sub-block the tails start in
    for (ClearPolicy policy : {ClearPolicy::Never, ClearPolicy::WhenWorse, ClearPolicy::WhenFull}) {
        // Keeping the full table to the end (first) changes nothing in it.
        if (policy != ClearPolicy::Never) {
            m_table = m_fullTable;
            m_runs = m_fullRuns;
        }
        state = atFull;
        writer.Restore(filled);
        Run(state, writer, policy, false);
        Finish(state, writer);
        if (best.empty() || out.size() - filled.size < best.size()) {
            best.assign(out.begin() + static_cast<ptrdiff_t>(filled.size), out.end());
            if (filled.fill > 0) bestLength = out[filled.lengthAt];
        }
    }
    out.resize(filled.size);
    out.insert(out.end(), best.begin(), best.end());
    if (filled.fill > 0) out[filled.lengthAt] = bestLength;
    return out.size() - begin;
}

// How many of the first `limit` pixels may be `value`: pixels[i] or
// alternatives[i] is, eight at a time.
size_t RunLengthOfEither(const uint8_t* pixels, const uint8_t* alternatives, uint8_t value, size_t limit) {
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

// A coder whose pixels may each be coded as one of two indices: each string
// is the longest that the pixels can be coded as (the alternative first where
// both make a string), its first pixel chosen the same way. Each worker codes
// with tables of its own, kept from one image to the next.
class ChoosingCoder {
public:
    bool Encode(const uint8_t* pixels, const uint8_t* alternatives, size_t count, ClearPolicy policy,
                std::vector<uint8_t>& out);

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
void ChoosingCoder::Add(uint32_t code, uint32_t prefix, uint8_t next) {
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
// followed (the alternative first; the first of the longest wins), up to a
// number of lookups, then the first that continues.
ChoosingCoder::Match ChoosingCoder::Longest(uint32_t code, size_t from) {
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
                    const size_t n = 1 + RunLengthOfEither(m_pixels + at.end + 1, m_alternatives + at.end + 1, index,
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
            if (itself != 0 && alternative != 0 && waiting < MaxBranches) branches[waiting++] = {itself, at.end + 1};
            if (alternative != 0)
                at = {alternative, at.end + 1};
            else if (itself != 0)
                at = {itself, at.end + 1};
            else
                break;
        }
        if (waiting == 0) return best;
        at = branches[--waiting];
    }
}

bool ChoosingCoder::Encode(const uint8_t* pixels, const uint8_t* alternatives, size_t count, ClearPolicy policy,
                           std::vector<uint8_t>& out) {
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
    bool full = false, filled = false;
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
        if (alternatives[i] != first && Longest(alternatives[i], i + 1).end >= Longest(pixels[i], i + 1).end)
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
                filled = true;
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
        if (!full || i == count || policy == ClearPolicy::Never) continue;
        if (policy == ClearPolicy::WhenWorse) {
            if (i - windowStart < JudgedPixels) continue;
            const uint64_t windowBits = writer.Written() - windowStartBits;
            const uint64_t windowPixels = i - windowStart;
            windowStart = i;
            windowStartBits = writer.Written();
            if (windowBits * fullPixels <= fullBits * windowPixels) continue;
        }
        // Start a new table.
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
    return filled;
}

}  // namespace

bool EncodeGifImage(const uint8_t* pixels, size_t count, ClearPolicy policy, std::vector<uint8_t>& out) {
    thread_local std::unique_ptr<Coder> coder;
    if (!coder) coder = std::make_unique<Coder>();
    return coder->Encode(pixels, count, policy, out);
}

size_t EncodeGifImageSmallest(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out) {
    thread_local std::unique_ptr<Coder> coder;
    if (!coder) coder = std::make_unique<Coder>();
    return coder->EncodeSmallest(pixels, count, out);
}

}  // namespace record

namespace record {

bool EncodeGifImageChoosing(const uint8_t* pixels, const uint8_t* alternatives, size_t count, ClearPolicy policy,
                            std::vector<uint8_t>& out) {
    thread_local std::unique_ptr<ChoosingCoder> coder;
    if (!coder) coder = std::make_unique<ChoosingCoder>();
    return coder->Encode(pixels, alternatives, count, policy, out);
}

bool RelabelGifImage(const uint8_t* data, size_t size, const uint8_t* labels, int codeSize, std::vector<uint8_t>& out) {
    if (size < 2 || data[0] < SmallestCodeSize || data[0] > LargestCodeSize || codeSize < SmallestCodeSize ||
        codeSize > LargestCodeSize)
        return false;
    // The codes' bytes, out of their sub-blocks.
    std::vector<uint8_t> packed;
    packed.reserve(size);
    size_t at = 1;
    for (;;) {
        if (at >= size) return false;
        const size_t length = data[at++];
        if (length == 0) break;
        if (length > size - at) return false;
        packed.insert(packed.end(), data + at, data + at + length);
        at += length;
    }
    const int oldSize = data[0];
    const uint32_t oldClear = 1u << oldSize, newClear = 1u << codeSize;
    out.push_back(static_cast<uint8_t>(codeSize));
    SubBlockWriter writer(out);
    // Both tables grow as a decoder's does: a string for every code after the
    // first since a clear, the width growing when the table reaches it.
    int oldBits = oldSize + 1, newBits = codeSize + 1;
    uint32_t oldTable = oldClear + 2, newTable = newClear + 2;
    bool previous = false;
    uint64_t buffer = 0;
    int buffered = 0;
    size_t next = 0;
    for (;;) {
        while (buffered < oldBits && next < packed.size()) {
            buffer |= static_cast<uint64_t>(packed[next++]) << buffered;
            buffered += 8;
        }
        if (buffered < oldBits) return false;  // no end code
        const auto code = static_cast<uint32_t>(buffer & ((1u << oldBits) - 1));
        buffer >>= oldBits;
        buffered -= oldBits;
        if (code == oldClear) {
            writer.Put(newClear, newBits);
            oldBits = oldSize + 1;
            newBits = codeSize + 1;
            oldTable = oldClear + 2;
            newTable = newClear + 2;
            previous = false;
            continue;
        }
        if (code == oldClear + 1) {
            writer.Put(newClear + 1, newBits);
            break;
        }
        // A code beyond the table (or the one being defined without a string
        // before it) is not this coder's.
        if (code > oldTable || (code == oldTable && !previous)) return false;
        const uint32_t renumbered = code < oldClear ? labels[code] : code - oldClear + newClear;
        if (code < oldClear && labels[code] >= newClear) return false;
        // From a larger minimum code size the table fills sooner: a string that
        // it never gets cannot be named.
        if (renumbered >= TableLimit || (code >= oldClear && renumbered >= newTable + (previous ? 1 : 0))) return false;
        writer.Put(renumbered, newBits);
        if (previous) {
            if (oldTable < TableLimit && ++oldTable == (1u << oldBits) && oldBits < MaxCodeBits) ++oldBits;
            if (newTable < TableLimit && ++newTable == (1u << newBits) && newBits < MaxCodeBits) ++newBits;
        }
        previous = true;
    }
    writer.Finish();
    return true;
}

}  // namespace record
