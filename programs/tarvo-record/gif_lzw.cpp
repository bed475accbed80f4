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
struct Coder {
    StringTable table;
    RunStrings runs;
};

}  // namespace

bool EncodeGifImage(const uint8_t* pixels, size_t count, ClearPolicy policy, std::vector<uint8_t>& out) {
    // The minimum code size: as many bits as the largest index in the image
    // needs. A frame of the first few colours of the table starts with codes of
    // a few bits instead of nine.
    const uint8_t largest = count > 0 ? *std::max_element(pixels, pixels + count) : 0;
    int codeSize = SmallestCodeSize;
    while (codeSize < LargestCodeSize && (1u << codeSize) <= largest) ++codeSize;
    const uint32_t ClearCode = 1u << codeSize;
    const uint32_t EndCode = ClearCode + 1;
    const uint32_t FirstFreeCode = ClearCode + 2;
    out.push_back(static_cast<uint8_t>(codeSize));
    SubBlockWriter writer(out);
    thread_local std::unique_ptr<Coder> coder;
    if (!coder) coder = std::make_unique<Coder>();
    StringTable* table = &coder->table;
    RunStrings& runs = coder->runs;
    table->Clear();
    runs.Clear(ClearCode);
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
    if (count > 0) {
        uint32_t current = pixels[0];
        for (size_t i = 1; i < count; ++i) {
            const uint8_t next = pixels[i];
            // Along a run of the index that the current string repeats, to the
            // longest such string in the table: what the lookups below would find.
            if (runs.length[current] != 0 && runs.index[current] == next) {
                const std::vector<uint16_t>& longer = runs.codes[next];
                const size_t length = runs.length[current];
                if (longer.size() > length) {
                    const size_t n =
                        1 + RunLength(pixels + i + 1, next, std::min(count - i, longer.size() - length) - 1);
                    current = longer[length + n - 1];
                    i += n - 1;
                    continue;
                }
            }
            uint32_t slot = 0;
            if (uint32_t code = table->Find(current, next, slot); code != 0) {
                current = code;
                continue;
            }
            const uint32_t prefix = current;
            writer.Put(prefix, bits);
            current = next;
            if (full) {
                if (policy == ClearPolicy::Never) continue;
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
                table->Clear();
                runs.Clear(ClearCode);
                bits = codeSize + 1;
                nextCode = FirstFreeCode;
                full = false;
                tableStart = i;
                tableStartBits = writer.Written();
                continue;
            }
            table->Add(slot, prefix, next, nextCode);
            runs.Add(nextCode, prefix, next);
            nextCode += 1;
            // The decoder defines each code one code later than this side, so
            // it widens its codes when this side has defined one code more.
            if (nextCode > (1u << bits) && bits < MaxCodeBits) bits += 1;
            if (nextCode == TableLimit) {
                // Full: used as it stands, as the policy says.
                full = true;
                filled = true;
                fullBits = writer.Written() - tableStartBits;
                fullPixels = std::max<uint64_t>(1, i - tableStart);
                windowStart = i;
                windowStartBits = writer.Written();
            }
        }
        writer.Put(current, bits);
        // The decoder defines a code on reading the last one, and may widen then.
        if (!full) {
            nextCode += 1;
            if (nextCode > (1u << bits) && bits < MaxCodeBits) bits += 1;
        }
    }
    writer.Put(EndCode, bits);
    writer.Finish();
    return filled;
}

}  // namespace record
