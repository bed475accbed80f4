// The frame packer's compressor. The dictionary maps (prefix code, next byte) to
// a code through a small open-addressed hash table, so that a call sets up 32 KB
// rather than a direct table of 4095 x 256 entries (2 MB to clear every time).
#include "tools/frametool/frame_packer.h"

#include <vector>

#include "assets/frame_codec_format.h"

namespace frametool {

namespace {

class CodeWriter {
public:
    explicit CodeWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void Put(uint16_t code) {
        m_bits = (m_bits << CodeBits) | (code & 0xFFFu);
        m_count += CodeBits;
        while (m_count >= 8) {
            m_count -= 8;
            m_out.push_back(static_cast<uint8_t>(m_bits >> m_count));
        }
        m_bits &= (1u << m_count) - 1;
        m_codes += 1;
    }
    // The last code's remaining bits go out in the top of one more byte.
    void Flush() {
        if (m_count > 0) m_out.push_back(static_cast<uint8_t>(m_bits << (8 - m_count)));
        m_bits = 0;
        m_count = 0;
    }
    size_t Codes() const { return m_codes; }

private:
    std::vector<uint8_t>& m_out;
    uint32_t m_bits{0};
    int m_count{0};
    size_t m_codes{0};
};

// (prefix code, next byte) -> code. At most MaxCode - FirstFreeCode + 1 = 3839
// strings are ever defined, so 8192 slots stay under half full and a probe ends
// after a step or two.
class Dictionary {
public:
    // The code of prefix's string followed by byte, or 0 when there is none;
    // `slot` receives where it would go.
    uint16_t Find(uint16_t prefix, uint8_t byte, uint32_t& slot) const {
        const uint32_t key = Key(prefix, byte);
        for (slot = (key * 2654435761u) >> (32 - SlotBits);; slot = (slot + 1) & (SlotCount - 1)) {
            if (m_keys[slot] == key) return m_codes[slot];
            if (m_keys[slot] == 0) return 0;
        }
    }
    void Add(uint32_t slot, uint16_t prefix, uint8_t byte, uint16_t code) {
        m_keys[slot] = Key(prefix, byte);
        m_codes[slot] = code;
    }

private:
    static constexpr int SlotBits = 13;
    static constexpr uint32_t SlotCount = 1u << SlotBits;
    static_assert(SlotCount >= 2 * (MaxCode - FirstFreeCode + 1));
    // 0 marks an empty slot, so keys start at 1.
    static uint32_t Key(uint16_t prefix, uint8_t byte) { return ((static_cast<uint32_t>(prefix) << 8) | byte) + 1; }
    std::vector<uint32_t> m_keys = std::vector<uint32_t>(SlotCount, 0);
    std::vector<uint16_t> m_codes = std::vector<uint16_t>(SlotCount, 0);
};

// Runs the compressor, handing each code to put.
template <typename Put>
void Compress(const uint8_t* data, size_t length, Put put) {
    if (length == 0) return;
    Dictionary dictionary;
    uint16_t nextCode = FirstFreeCode;
    uint16_t current = data[0];
    for (size_t i = 1; i < length; ++i) {
        uint8_t byte = data[i];
        uint32_t slot = 0;
        if (uint16_t code = dictionary.Find(current, byte, slot); code != 0) {
            current = code;
            continue;
        }
        put(current);
        // The decoder defines the same code when it reads the next one: current's
        // string followed by the first byte of what comes next, which is byte.
        if (nextCode <= MaxCode) {
            dictionary.Add(slot, current, byte, nextCode);
            nextCode += 1;
        }
        current = byte;
    }
    put(current);
    put(EndCode);
}

}  // namespace

std::vector<uint8_t> PackFrameStream(const uint8_t* data, size_t length) {
    std::vector<uint8_t> out;
    if (length == 0) return out;
    out.reserve(length / 2 + 16);
    CodeWriter writer(out);
    Compress(data, length, [&](uint16_t code) { writer.Put(code); });
    writer.Flush();
    out.insert(out.end(), StreamPaddingBytes, 0);
    return out;
}

size_t CountFrameCodes(const uint8_t* data, size_t length) {
    size_t codes = 0;
    Compress(data, length, [&](uint16_t) { codes += 1; });
    return codes;
}

}  // namespace frametool
