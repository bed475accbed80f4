// The frame codec: hand-made streams with known expansions, the limits of input
// and output, streams of the packer round-tripped, and damaged streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/frame_codec.h"
#include "platform/testing.h"
#include "tools/frametool/frame_packer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Packs codes most significant bit first, without anything behind the last one.
Bytes PackCodes(const std::vector<uint16_t>& codes) {
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    for (uint16_t code : codes) {
        bits = (bits << 12) | code;
        count += 12;
        while (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
        bits &= (1u << count) - 1;
    }
    if (count > 0) out.push_back(static_cast<uint8_t>(bits << (8 - count)));
    return out;
}

struct Decoded {
    int16_t result;
    Bytes output;  // the first `written` bytes of the output buffer
    uint32_t written;
};

// Decodes from a heap copy of exactly the stream's size into a heap buffer of
// exactly `capacity` bytes, so that the sanitizer sees any access past either.
Decoded Decode(const Bytes& stream, uint32_t capacity) {
    std::unique_ptr<uint8_t[]> input(new uint8_t[stream.size() ? stream.size() : 1]);
    std::copy(stream.begin(), stream.end(), input.get());
    std::unique_ptr<uint8_t[]> output(new uint8_t[capacity ? capacity : 1]);
    uint32_t written = 0xDEADBEEF;
    int16_t result =
        DecodeFrameStream(input.get(), static_cast<uint32_t>(stream.size()), output.get(), capacity, &written);
    Decoded d{result, {}, written};
    if (written <= capacity) d.output.assign(output.get(), output.get() + written);
    return d;
}

Bytes Repeat(uint8_t byte, size_t count) { return Bytes(count, byte); }

// ---- Streams with known expansions -----------------------------------------------

struct KnownStream {
    const char* name;
    Bytes stream;
    Bytes expected;
};

std::vector<KnownStream> KnownStreams() {
    std::vector<KnownStream> rows = {
        {"literal then end code", {0x06, 0x1F, 0xFF}, {0x61}},
        {"second code is the one about to be defined", {0x06, 0x11, 0x00, 0xFF, 0xF0}, {0x61, 0x61, 0x61}},
        {"codes 97 98 256 258",
         {0x06, 0x10, 0x62, 0x10, 0x01, 0x02, 0xFF, 0xF0},
         {0x61, 0x62, 0x61, 0x62, 0x61, 0x62, 0x61}},
        {"literal 255 then end code", {0x0F, 0xFF, 0xFF}, {0xFF}},
        {"literal 0 then end code", {0x00, 0x0F, 0xFF}, {0x00}},
        // A code above the one about to be defined is decoded as that one would be,
        // not refused: oldCode's string and its first byte again.
        {"code far beyond nextCode", PackCodes({97, 300, 4095}), {0x61, 0x61, 0x61}},
        // A first code that is no literal goes out as its low byte.
        {"first code above the literals", PackCodes({300, 4095}), {300 & 0xFF}},
        {"literal codes only", PackCodes({1, 2, 3, 254, 4095}), {1, 2, 3, 254}},
    };
    // Code 4094 is the last one defined: the 3839 codes after the first define
    // 256 to 4094, the last of them (98, then 99) making 4094 the string "bc".
    // After that the dictionary stays: 4094 and 256 keep their strings.
    std::vector<uint16_t> fill = {97};
    fill.insert(fill.end(), 3838, 98);
    fill.push_back(99);
    Bytes fillExpected = {0x61};
    fillExpected.insert(fillExpected.end(), 3838, 0x62);
    fillExpected.push_back(0x63);
    std::vector<uint16_t> full = fill;
    full.insert(full.end(), {4094, 4094, 256, 99, 4094, 4095});
    Bytes fullExpected = fillExpected;
    fullExpected.insert(fullExpected.end(), {0x62, 0x63, 0x62, 0x63, 0x61, 0x62, 0x63, 0x62, 0x63});
    rows.push_back({"dictionary full then used as it stands", PackCodes(full), fullExpected});
    return rows;
}

TEST(FrameCodec, KnownStreamsExpandToTheirBytes) {
    for (const KnownStream& row : KnownStreams()) {
        SCOPED_TRACE(row.name);
        Decoded d = Decode(row.stream, 100000);
        EXPECT_EQ(d.result, 0);
        EXPECT_EQ(d.output, row.expected);
    }
}

TEST(FrameCodec, InputEndingAtTheEndCodesByteEqualsInputWithMoreBehind) {
    std::mt19937 random(7);
    for (const KnownStream& row : KnownStreams()) {
        SCOPED_TRACE(row.name);
        for (size_t extra : {1u, 2u, 3u, 17u}) {
            Bytes longer = row.stream;
            for (size_t i = 0; i < extra; ++i) longer.push_back(static_cast<uint8_t>(random()));
            Decoded d = Decode(longer, 100000);
            EXPECT_EQ(d.result, 0);
            EXPECT_EQ(d.output, row.expected);
        }
    }
}

TEST(FrameCodec, InputEndingBeforeTheEndCodeFails) {
    for (const KnownStream& row : KnownStreams()) {
        SCOPED_TRACE(row.name);
        // Every cut of the short streams; of the long one, a spread and its last bytes.
        size_t n = row.stream.size();
        for (size_t length = 0; length < n; length += (n > 100 && length + 8 < n) ? 37 : 1) {
            SCOPED_TRACE(length);
            Bytes cut(row.stream.begin(), row.stream.begin() + static_cast<ptrdiff_t>(length));
            Decoded d = Decode(cut, 100000);
            EXPECT_EQ(d.result, -1);
            EXPECT_LE(d.written, row.expected.size());
        }
    }
}

TEST(FrameCodec, EmptyOrMissingInputFailsWritingNothing) {
    uint8_t output[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    uint32_t written = 99;
    EXPECT_EQ(DecodeFrameStream(nullptr, 0, output, sizeof output, &written), -1);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(DecodeFrameStream(nullptr, 3, output, sizeof output, &written), -1);
    EXPECT_EQ(output[0], 0xCC);
    const uint8_t stream[] = {0x06, 0x1F, 0xFF};
    EXPECT_EQ(DecodeFrameStream(stream, sizeof stream, nullptr, 10, &written), -1);
    EXPECT_EQ(written, 0u);
}

TEST(FrameCodec, OutputCapacityIsNeverPassed) {
    for (const KnownStream& row : KnownStreams()) {
        SCOPED_TRACE(row.name);
        uint32_t size = static_cast<uint32_t>(row.expected.size());
        EXPECT_EQ(Decode(row.stream, size).result, 0);
        for (uint32_t capacity : {0u, size - 1, size / 2}) {
            if (capacity >= size) continue;
            SCOPED_TRACE(capacity);
            // A guard zone behind the capacity must stay untouched.
            Bytes buffer(capacity + 64, 0xCC);
            uint32_t written = 0;
            EXPECT_EQ(DecodeFrameStream(row.stream.data(), static_cast<uint32_t>(row.stream.size()), buffer.data(),
                                        capacity, &written),
                      -1);
            EXPECT_LE(written, capacity);
            EXPECT_TRUE(std::all_of(buffer.begin() + capacity, buffer.end(), [](uint8_t b) { return b == 0xCC; }));
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + written, row.expected.begin()));
        }
    }
}

TEST(FrameCodec, DecoderWithoutMemoryFailsWritingNothing) {
    const uint8_t stream[] = {0x06, 0x1F, 0xFF};
    uint8_t output[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    uint32_t written = 99;
    int blocks = platform::testing::LiveGlobalBlocks();
    platform::testing::FailNthGlobalAlloc(1);
    EXPECT_EQ(DecodeFrameStream(stream, sizeof stream, output, sizeof output, &written), -1);
    platform::testing::FailNthGlobalAlloc(0);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(output[0], 0xCC);
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks);
    // The decoder's memory is released on success and on failure alike.
    EXPECT_EQ(DecodeFrameStream(stream, sizeof stream, output, sizeof output, &written), 0);
    EXPECT_EQ(output[0], 0x61);
    EXPECT_EQ(DecodeFrameStream(stream, 2, output, sizeof output, &written), -1);
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks);
}

// 97 257 258 257: 257 is read before it exists and then defined as 257 followed
// by a byte, a chain that loops on itself; unwinding it must stop at the stack.
TEST(FrameCodec, LoopingChainOutgrowsTheStackAndFails) {
    Decoded d = Decode(PackCodes({97, 257, 258, 257, 4095}), 100000);
    EXPECT_EQ(d.result, -1);
    // What came before the bad code stays in the output.
    EXPECT_EQ(d.written, 1u + 2u + 3u);
}

TEST(FrameCodec, ReaderTakesTwoBytesBehindTheEndCode) {
    const uint8_t stream[] = {0x06, 0x1F, 0xFF, 0x00, 0x00, 0x00, 0x00};
    FrameDecoder decoder{};
    decoder.input = stream;
    decoder.inputLength = sizeof stream;
    EXPECT_EQ(ReadFrameCode(decoder), 97);
    EXPECT_EQ(ReadFrameCode(decoder), EndCode);
    EXPECT_EQ(decoder.inputPosition, 5u);
    EXPECT_EQ(decoder.inputOverrun, 0);
    // Bytes past the input read as 0, and a code made of them marks the overrun.
    FrameDecoder shortDecoder{};
    shortDecoder.input = stream;
    shortDecoder.inputLength = 2;
    EXPECT_EQ(ReadFrameCode(shortDecoder), 97);
    EXPECT_EQ(shortDecoder.inputOverrun, 0);
    EXPECT_EQ(ReadFrameCode(shortDecoder), 0xF00);
    EXPECT_EQ(shortDecoder.inputOverrun, 1);
    EXPECT_EQ(shortDecoder.inputPosition, 2u);
}

TEST(FrameCodec, UnwindStopsAtTheEndOfTheStack) {
    auto decoder = std::make_unique<FrameDecoder>();
    decoder->prefixTable[256] = 'x';
    decoder->appendTable[256] = 'y';
    decoder->prefixTable[257] = 256;
    decoder->appendTable[257] = 'z';
    EXPECT_EQ(UnwindCode(*decoder, 0, 257), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(decoder->decodeStack), 3), "zyx");
    EXPECT_EQ(UnwindCode(*decoder, DecodeStackBytes - 3, 257), DecodeStackBytes - 1);
    EXPECT_EQ(UnwindCode(*decoder, DecodeStackBytes - 2, 257), -1);
    decoder->prefixTable[258] = 258;  // a chain onto itself
    EXPECT_EQ(UnwindCode(*decoder, 0, 258), -1);
}

// ---- Round trips of the packer's streams -------------------------------------------

Bytes RandomBytes(size_t count, uint32_t seed, int alphabet = 256) {
    std::mt19937 random(seed);
    Bytes out(count);
    for (uint8_t& b : out) b = static_cast<uint8_t>(random() % static_cast<uint32_t>(alphabet));
    return out;
}

// An 8-bit frame file, roughly as the frames are: a header, a colour table, black
// margins around an animal of a few shaded colours.
Bytes ImageLike(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(1078, 0);
    out[0] = 'B';
    out[1] = 'M';
    for (int i = 0; i < 256; ++i) {
        out[54 + 4 * i] = static_cast<uint8_t>(i * 7);
        out[55 + 4 * i] = static_cast<uint8_t>(i * 3);
        out[56 + 4 * i] = static_cast<uint8_t>(i);
    }
    int rowBytes = (width + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowBytes; ++x) {
            int dx = x - width / 2, dy = y - height / 2;
            bool inside = x < width && dx * dx * 4 + dy * dy * 9 < width * height;
            uint8_t shade = static_cast<uint8_t>(32 + (x + y) / 16 % 20);
            if (inside && random() % 50 == 0) shade = static_cast<uint8_t>(32 + random() % 22);
            out.push_back(inside ? shade : (x < width ? 32 : 0));
        }
    }
    return out;
}

struct RoundTrip {
    std::string name;
    Bytes data;
    bool fillsDictionary{false};  // needs more codes than there are to define
};

std::vector<RoundTrip> RoundTrips() {
    std::vector<RoundTrip> rows;
    rows.push_back({"one byte", {0x42}});
    rows.push_back({"two equal bytes", {7, 7}});
    rows.push_back({"three equal bytes", {7, 7, 7}});
    rows.push_back({"random 1000", RandomBytes(1000, 1)});
    rows.push_back({"random 81920", RandomBytes(81920, 2), true});
    rows.push_back({"random over 64 KiB, two symbols", RandomBytes(200000, 3, 2), true});
    rows.push_back({"zeros 81920", Repeat(0, 81920)});
    Bytes pattern;
    for (int i = 0; i < 300000; ++i) pattern.push_back(static_cast<uint8_t>("abcabdabcabe"[i % 12]));
    rows.push_back({"repeating pattern", pattern});
    rows.push_back({"image-like 399 x 179", ImageLike(399, 179, 4)});
    rows.push_back({"image-like 230 x 116", ImageLike(230, 116, 5)});
    rows.push_back({"image-like 31 x 7", ImageLike(31, 7, 6)});
    // One run: LZW makes codes of 1, 2, 3 ... bytes, so code 4094 stands for 3840
    // bytes, the longest string a well-formed stream has.
    rows.push_back({"one long run", Repeat(0x55, 3840 * 3841 / 2 + 20000), true});
    return rows;
}

// Including streams that fill the dictionary and go on with it as it stands.
TEST(FrameCodec, PackerStreamsExpandToTheirData) {
    for (const RoundTrip& row : RoundTrips()) {
        SCOPED_TRACE(row.name);
        Bytes stream = frametool::PackFrameStream(row.data.data(), row.data.size());
        uint32_t size = static_cast<uint32_t>(row.data.size());
        Decoded d = Decode(stream, size);
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(d.written, size);
        EXPECT_TRUE(d.output == row.data);
        // The first code and 3839 that define 256 to 4094, the end code, and more
        // codes read with the dictionary full.
        if (row.fillsDictionary) {
            EXPECT_GT(frametool::CountFrameCodes(row.data.data(), row.data.size()),
                      static_cast<size_t>(1 + (MaxCode - FirstFreeCode + 1) + 1 + 3));
        }
        // The padding behind the end code is only for the reader's look-ahead.
        Bytes bare(stream.begin(), stream.end() - StreamPaddingBytes);
        EXPECT_EQ(Decode(bare, size).result, 0);
    }
}

TEST(FrameCodec, PackerOutputIsReproducibleAndPackedMsbFirst) {
    const uint8_t data[] = {'a', 'b', 'a', 'b', 'a', 'b', 'a'};
    Bytes stream = frametool::PackFrameStream(data, sizeof data);
    // 97 98 256 258 then the end code and two bytes of padding.
    Bytes expected = {0x06, 0x10, 0x62, 0x10, 0x01, 0x02, 0xFF, 0xF0, 0x00, 0x00};
    EXPECT_EQ(stream, expected);
    EXPECT_EQ(frametool::PackFrameStream(data, sizeof data), stream);
    EXPECT_TRUE(frametool::PackFrameStream(data, 0).empty());
}

// ---- Damaged streams -------------------------------------------------------------------

// Thousands of streams broken in every way: bits flipped, bytes replaced, cut,
// spliced, repeated, pure noise, loops of undefined codes, each with the output
// capacity to decode it into.
struct DamagedStream {
    Bytes stream;
    uint32_t capacity;
};

std::vector<DamagedStream> DamagedStreams() {
    std::mt19937 random(20261220);
    std::vector<Bytes> seeds;
    for (const RoundTrip& row : RoundTrips())
        if (row.data.size() <= 81920) seeds.push_back(frametool::PackFrameStream(row.data.data(), row.data.size()));
    for (const KnownStream& row : KnownStreams()) seeds.push_back(row.stream);

    std::vector<DamagedStream> streams;
    for (int round = 0; round < 4000; ++round) {
        Bytes stream;
        int kind = static_cast<int>(random() % 7);
        if (kind == 6) {
            stream = RandomBytes(random() % 3000, static_cast<uint32_t>(random()));
        } else {
            stream = seeds[random() % seeds.size()];
            size_t n = stream.size();
            switch (kind) {
            case 0:  // flip a few bits
                for (int i = 0, k = 1 + static_cast<int>(random() % 8); i < k; ++i)
                    stream[random() % n] ^= static_cast<uint8_t>(1u << (random() % 8));
                break;
            case 1:  // replace a few bytes
                for (int i = 0, k = 1 + static_cast<int>(random() % 8); i < k; ++i)
                    stream[random() % n] = static_cast<uint8_t>(random());
                break;
            case 2:  // cut anywhere
                stream.resize(random() % n);
                break;
            case 3: {  // splice in noise
                Bytes noise = RandomBytes(1 + random() % 64, static_cast<uint32_t>(random()));
                stream.insert(stream.begin() + static_cast<ptrdiff_t>(random() % n), noise.begin(), noise.end());
                break;
            }
            case 4: {  // delete a stretch
                size_t at = random() % n;
                size_t count = std::min<size_t>(n - at, 1 + random() % 32);
                stream.erase(stream.begin() + static_cast<ptrdiff_t>(at),
                             stream.begin() + static_cast<ptrdiff_t>(at + count));
                break;
            }
            case 5: {  // codes of chosen values: undefined, looping, end code late
                std::vector<uint16_t> codes = {static_cast<uint16_t>(random() % 256)};
                for (int i = 0, k = static_cast<int>(random() % 6000); i < k; ++i)
                    codes.push_back(static_cast<uint16_t>(256 + random() % 3839));
                codes.push_back(EndCode);
                stream = PackCodes(codes);
                break;
            }
            }
        }
        uint32_t capacity = random() % 4 == 0 ? static_cast<uint32_t>(random() % 2000) : FrameBufferBytes;
        streams.push_back({std::move(stream), capacity});
    }
    return streams;
}

// Each decode must end with 0 or -1 inside its buffers (the sanitizers watch the
// accesses).
TEST(FrameCodec, DamagedStreamsFailOrStayInBounds) {
    int failures = 0, successes = 0;
    int round = 0;
    for (const DamagedStream& row : DamagedStreams()) {
        Decoded d = Decode(row.stream, row.capacity);
        ASSERT_TRUE(d.result == 0 || d.result == -1) << "round " << round;
        ASSERT_LE(d.written, row.capacity) << "round " << round;
        // The same bytes always decode the same way.
        Decoded again = Decode(row.stream, row.capacity);
        ASSERT_EQ(again.result, d.result);
        ASSERT_EQ(again.output, d.output);
        (d.result == 0 ? successes : failures) += 1;
        ++round;
    }
    // Both outcomes occur, so the test exercises the failure paths and the others.
    EXPECT_GT(failures, 500);
    EXPECT_GT(successes, 100);
}

// The decoder copies strings it has already written while the stream is well
// formed and walks the tables from the first code beyond the one about to be
// defined: every stream, good or damaged, gives what the table walk alone gives,
// in result, length and bytes, also where the output runs out.
TEST(FrameCodec, CopyingDecoderMatchesTheTableWalk) {
    std::vector<DamagedStream> rows = DamagedStreams();
    for (const KnownStream& row : KnownStreams()) rows.push_back({row.stream, FrameBufferBytes});
    for (const RoundTrip& row : RoundTrips()) {
        Bytes stream = frametool::PackFrameStream(row.data.data(), row.data.size());
        rows.push_back({stream, static_cast<uint32_t>(row.data.size())});
        rows.push_back({stream, static_cast<uint32_t>(row.data.size() / 2)});
    }
    // A code beyond nextCode after the dictionary has grown, then codes whose
    // chains run through it.
    rows.push_back({PackCodes({97, 98, 256, 600, 258, 259, 260, 4095}), 1000});
    std::vector<uint8_t> fast(100000), reference(100000);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("stream " + std::to_string(i));
        const DamagedStream& row = rows[i];
        uint32_t capacity = std::min<uint32_t>(row.capacity, static_cast<uint32_t>(fast.size()));
        std::fill(fast.begin(), fast.end(), 0);
        std::fill(reference.begin(), reference.end(), 0);
        uint32_t fastLength = 0, referenceLength = 0;
        int16_t fastResult = DecodeFrameStream(row.stream.data(), static_cast<uint32_t>(row.stream.size()), fast.data(),
                                               capacity, &fastLength);
        int16_t referenceResult = DecodeFrameStreamByChains(row.stream.data(), static_cast<uint32_t>(row.stream.size()),
                                                            reference.data(), capacity, &referenceLength);
        ASSERT_EQ(fastResult, referenceResult);
        ASSERT_EQ(fastLength, referenceLength);
        ASSERT_TRUE(fast == reference);  // the whole buffer: nothing written past the length either
    }
}

}  // namespace
