// The frame packer's compressor. The dictionary is a direct table of
// (prefix code, next byte) -> code: 4095 x 256 entries, no hashing.
#include "tools/frametool/frame_packer.h"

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

// Runs the compressor, handing each code to put.
template <typename Put>
void Compress(const uint8_t* data, size_t length, Put put) {
    if (length == 0) return;
    std::vector<uint16_t> dictionary(static_cast<size_t>(EndCode) * 256, 0);
    uint16_t nextCode = FirstFreeCode;
    uint16_t current = data[0];
    for (size_t i = 1; i < length; ++i) {
        uint8_t byte = data[i];
        uint16_t& entry = dictionary[static_cast<size_t>(current) * 256 + byte];
        if (entry != 0) {
            current = entry;
            continue;
        }
        put(current);
        // The decoder defines the same code when it reads the next one: current's
        // string followed by the first byte of what comes next, which is byte.
        if (nextCode <= MaxCode) {
            entry = nextCode;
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
