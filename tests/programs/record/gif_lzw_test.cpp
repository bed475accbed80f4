// The recorder's LZW coder, read back by giflib and by a strict decoder that
// also checks the end code: pictures that end at a step of the code width or at
// the table's end, that fill the table many times over, long runs and single
// pixels all decode to their pixels, whatever is done with a full table.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gif_lzw.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Reader {
    const Bytes* bytes;
    size_t at;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* in = static_cast<Reader*>(gif->UserData);
    size_t n = std::min<size_t>(static_cast<size_t>(length), in->bytes->size() - in->at);
    std::memcpy(out, in->bytes->data() + in->at, n);
    in->at += n;
    return static_cast<int>(n);
}

// A one-image GIF of width x height around the coder's image data, decoded by giflib.
Bytes RoundTrip(const Bytes& pixels, int width, int height, record::ClearPolicy policy) {
    Bytes file = {'G',
                  'I',
                  'F',
                  '8',
                  '9',
                  'a',
                  static_cast<uint8_t>(width),
                  static_cast<uint8_t>(width >> 8),
                  static_cast<uint8_t>(height),
                  static_cast<uint8_t>(height >> 8),
                  0xF7,
                  0,
                  0};
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {static_cast<uint8_t>(i), 0, 0});
    file.insert(file.end(), {0x2C, 0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                             static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0});
    record::EncodeGifImage(pixels.data(), pixels.size(), policy, file);
    file.push_back(0x3B);
    Reader reader{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
    Bytes out;
    if (!gif) return out;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1)
        out.assign(gif->SavedImages[0].RasterBits, gif->SavedImages[0].RasterBits + pixels.size());
    DGifCloseFile(gif, &error);
    return out;
}

// A strict decoder of one image's data: a minimum code size of 2 to 8 bits,
// then codes that must end with the end code, read at the width the decoder
// has reached, followed by no more than the bits that fill its last byte; a
// full table is used as it stands until a clear code. Returns the pixels, or
// nothing when the data breaks any rule.
Bytes StrictDecode(const Bytes& data) {
    if (data.empty() || data[0] < 2 || data[0] > 8) return {};
    const int codeSize = data[0];
    const uint32_t clearCode = 1u << codeSize, endCode = clearCode + 1;
    Bytes packed;
    size_t at = 1;
    for (;;) {
        if (at >= data.size()) return {};
        size_t length = data[at++];
        if (length == 0) break;
        if (at + length > data.size()) return {};
        packed.insert(packed.end(), data.begin() + static_cast<ptrdiff_t>(at),
                      data.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    }
    if (at != data.size()) return {};
    size_t bit = 0;
    auto read = [&](int width, uint32_t& code) {
        if (bit + static_cast<size_t>(width) > packed.size() * 8) return false;
        code = 0;
        for (int i = 0; i < width; ++i, ++bit) code |= ((packed[bit / 8] >> (bit % 8)) & 1u) << i;
        return true;
    };
    std::vector<Bytes> table;
    Bytes out, previous;
    int width = codeSize + 1;
    for (;;) {
        uint32_t code;
        if (!read(width, code)) return {};
        if (code == clearCode) {
            table.assign(endCode + 1, {});
            for (uint32_t i = 0; i < clearCode; ++i) table[i] = {static_cast<uint8_t>(i)};
            width = codeSize + 1;
            previous.clear();
            continue;
        }
        if (code == endCode) break;
        if (code < clearCode + 2 && code >= clearCode) return {};
        if (table.empty() || code > table.size()) return {};
        Bytes entry = code < table.size() ? table[code] : previous;
        if (code == table.size()) {
            if (previous.empty()) return {};
            entry.push_back(previous[0]);
        }
        if (!previous.empty() && table.size() < 4096) {
            Bytes added = previous;
            added.push_back(entry[0]);
            table.push_back(added);
            if (table.size() == (1u << width) && width < 12) width += 1;
        }
        out.insert(out.end(), entry.begin(), entry.end());
        previous = entry;
    }
    // What follows the end code only fills its last byte.
    if ((packed.size() * 8 - bit) >= 8) return {};
    return out;
}

Bytes Noise(size_t count, uint32_t seed, uint32_t values) {
    std::mt19937 random(seed);
    Bytes out(count);
    for (uint8_t& b : out) b = static_cast<uint8_t>(random() % values);
    return out;
}

struct Case {
    const char* name;
    Bytes pixels;
    int width;
    bool fills{false};  // the string table fills
};

TEST(GifLzw, PicturesDecodeToTheirPixels) {
    Bytes ramp(70000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 7 / 13);
    std::vector<Case> cases = {
        {"one pixel", {42}, 1},
        {"two equal pixels", {7, 7}, 2},
        {"two different pixels", {0, 255}, 2},
        {"a run of 100000", Bytes(100000, 3), 400},
        {"noise of 256 values (the table fills)", Noise(40000, 1, 256), 200, true},
        {"noise of 2 values", Noise(30000, 2, 2), 300},
        {"a ramp", ramp, 350},
    };
    for (size_t n : {252u, 253u, 254u, 255u, 256u, 764u, 765u, 766u, 767u, 1788u, 1789u, 1790u, 1791u, 3836u, 3837u,
                     3838u, 3839u, 3840u}) {
        // Each pixel is the one before plus an odd step that grows every 256
        // pixels, so no two neighbouring pairs repeat and every pixel takes a
        // code of its own: these end just before, at or after a step of the code
        // width (codes 511, 1023, 2047) or the table's end.
        Bytes distinct(n + 1);
        for (size_t i = 1; i < distinct.size(); ++i)
            distinct[i] = static_cast<uint8_t>(distinct[i - 1] + 1 + 2 * (i / 256));
        cases.push_back({"one code a pixel", distinct, static_cast<int>(n + 1)});
    }
    cases.push_back({"noise of 4 values (2-bit codes)", Noise(30000, 3, 4), 300});
    cases.push_back({"noise of 17 values (5-bit codes)", Noise(30000, 4, 17), 300});
    cases.push_back({"noise of 256 values after a run (a full table judged and cleared)",
                     [] {
                         Bytes b(20000, 0);
                         Bytes noise = Noise(80000, 5, 256);
                         b.insert(b.end(), noise.begin(), noise.end());
                         return b;
                     }(),
                     500, true});
    // Runs of every length from 1 to 300 of three indices in turn, which the
    // coder passes in steps as long as the table's strings of one index: alone,
    // and after noise that leaves the table full of other strings.
    Bytes runs;
    for (size_t length = 1; length <= 300; ++length)
        runs.insert(runs.end(), length, static_cast<uint8_t>(length % 3 * 7));
    runs.resize(runs.size() / 100 * 100);
    cases.push_back({"runs of 1 to 300 pixels", runs, 100});
    Bytes noiseThenRuns = Noise(50000, 6, 256);
    noiseThenRuns.insert(noiseThenRuns.end(), runs.begin(), runs.end());
    cases.push_back({"runs after noise (a full table)", noiseThenRuns, 100, true});
    const std::pair<record::ClearPolicy, const char*> policies[] = {
        {record::ClearPolicy::Never, "a full table kept to the end"},
        {record::ClearPolicy::WhenWorse, "a full table kept while it does well"},
        {record::ClearPolicy::WhenFull, "a full table cleared at once"}};
    for (const Case& c : cases) {
        size_t smallest = SIZE_MAX;
        for (const auto& [policy, policyName] : policies) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.pixels.size()) + " pixels, " + policyName);
            int height = static_cast<int>(c.pixels.size() / static_cast<size_t>(c.width));
            ASSERT_EQ(static_cast<size_t>(c.width) * height, c.pixels.size());
            EXPECT_TRUE(RoundTrip(c.pixels, c.width, height, policy) == c.pixels) << "giflib";
            Bytes data;
            const bool filled = record::EncodeGifImage(c.pixels.data(), c.pixels.size(), policy, data);
            EXPECT_TRUE(StrictDecode(data) == c.pixels) << "strict decoder";
            // A table fills after 4096 - 258 strings at least: pictures of
            // fewer pixels never fill it.
            if (c.fills) {
                EXPECT_TRUE(filled);
            } else if (c.pixels.size() < 3838) {
                EXPECT_FALSE(filled);
            }
            smallest = std::min(smallest, data.size());
        }
        // The smallest way, tried from where the table fills, is as small as
        // the best of the three coded from the start.
        Bytes data;
        const size_t appended = record::EncodeGifImageSmallest(c.pixels.data(), c.pixels.size(), data);
        EXPECT_EQ(appended, data.size());
        EXPECT_TRUE(StrictDecode(data) == c.pixels) << c.name << ": the smallest way";
        EXPECT_EQ(data.size(), smallest) << c.name;
    }
}

// Coding each string as the longest that either index of its pixels makes:
// every pixel decodes to one of its two, in pictures where the two differ
// in runs, at random, and everywhere; the table fills and clears.
TEST(GifLzw, EachPixelDecodesToOneOfItsTwoIndices) {
    struct Pair {
        const char* name;
        Bytes pixels, alternatives;
    };
    std::vector<Pair> pairs;
    Bytes sprite = Noise(60000, 7, 12), clear(60000, 12);
    Bytes runs = sprite;
    for (size_t i = 0; i < runs.size(); ++i)
        if (i % 300 < 200) runs[i] = 12;  // runs of the transparent index
    pairs.push_back({"runs of either", sprite, runs});
    Bytes some = sprite;
    std::mt19937 random(9);
    for (uint8_t& b : some)
        if (random() % 3 == 0) b = 12;
    pairs.push_back({"either at random", sprite, some});
    pairs.push_back({"either everywhere", sprite, clear});
    pairs.push_back({"no choice", sprite, sprite});
    for (const Pair& pair : pairs) {
        for (record::ClearPolicy policy :
             {record::ClearPolicy::Never, record::ClearPolicy::WhenWorse, record::ClearPolicy::WhenFull}) {
            SCOPED_TRACE(pair.name);
            Bytes data;
            record::EncodeGifImageChoosing(pair.pixels.data(), pair.alternatives.data(), pair.pixels.size(), policy,
                                           data);
            const Bytes decoded = StrictDecode(data);
            ASSERT_EQ(decoded.size(), pair.pixels.size());
            size_t wrong = 0;
            for (size_t i = 0; i < decoded.size(); ++i)
                wrong += decoded[i] != pair.pixels[i] && decoded[i] != pair.alternatives[i];
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// Renumbering the indices of coded data: the same picture in new indices from
// the same, a smaller or a larger minimum code size, through clears; data
// that breaks off or names a code beyond the table is refused, and so is a
// larger code size where the table filled (its strings do not all fit).
TEST(GifLzw, RelabelledDataDecodesToTheNewIndices) {
    const Bytes pixels = Noise(30000, 11, 20);
    uint8_t labels[256];
    for (int i = 0; i < 256; ++i) labels[i] = static_cast<uint8_t>(i < 20 ? 19 - i : i);
    Bytes relabelled = pixels;
    for (uint8_t& b : relabelled) b = labels[b];
    for (record::ClearPolicy policy : {record::ClearPolicy::Never, record::ClearPolicy::WhenFull}) {
        SCOPED_TRACE(policy == record::ClearPolicy::Never ? "a full table kept" : "a full table cleared");
        Bytes data;
        ASSERT_TRUE(record::EncodeGifImage(pixels.data(), pixels.size(), policy, data));
        ASSERT_EQ(data[0], 5);
        Bytes out;
        ASSERT_TRUE(record::RelabelGifImage(data.data(), data.size(), labels, 5, out));
        EXPECT_EQ(out[0], 5);
        EXPECT_TRUE(StrictDecode(out) == relabelled);
        out.clear();
        EXPECT_FALSE(record::RelabelGifImage(data.data(), data.size(), labels, 8, out));
        // A picture that does not fill the table, to a larger code size.
        const Bytes part(relabelled.begin(), relabelled.begin() + 2000);
        Bytes partData;
        EXPECT_FALSE(record::EncodeGifImage(pixels.data(), part.size(), policy, partData));
        for (int codeSize : {5, 6, 8}) {
            SCOPED_TRACE(codeSize);
            out.clear();
            ASSERT_TRUE(record::RelabelGifImage(partData.data(), partData.size(), labels, codeSize, out));
            EXPECT_EQ(out[0], codeSize);
            EXPECT_TRUE(StrictDecode(out) == part);
        }
        // From a code size of 4 to 8.
        Bytes small = {0, 1, 2, 3, 15, 15, 15, 15, 2, 3, 2, 3};
        Bytes smallData;
        out.clear();
        record::EncodeGifImage(small.data(), small.size(), policy, smallData);
        uint8_t keep[256];
        for (int i = 0; i < 256; ++i) keep[i] = static_cast<uint8_t>(i);
        ASSERT_TRUE(record::RelabelGifImage(smallData.data(), smallData.size(), keep, 8, out));
        EXPECT_TRUE(StrictDecode(out) == small);
        Bytes broken(data.begin(), data.begin() + static_cast<ptrdiff_t>(data.size() / 2));
        out.clear();
        EXPECT_FALSE(record::RelabelGifImage(broken.data(), broken.size(), labels, 5, out));
        // A new label that the code size cannot hold.
        out.clear();
        EXPECT_FALSE(record::RelabelGifImage(data.data(), data.size(), labels, 3, out));
    }
    // The first code after the clear naming the table's next string.
    const Bytes beyond = {2, 2, 0x0C, 0x00};  // clear (4), then code 6, 3 bits each
    Bytes out;
    EXPECT_FALSE(record::RelabelGifImage(beyond.data(), beyond.size(), labels, 2, out));
}

// The minimum code size follows the largest index in the picture, so that a
// frame of the colour table's first few colours starts with short codes.
TEST(GifLzw, TheCodeSizeIsTheLargestIndexsWidth) {
    struct Row {
        uint8_t largest;
        uint8_t codeSize;
    };
    const Row rows[] = {{0, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {127, 7}, {128, 8}, {255, 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.largest));
        Bytes pixels = {0, row.largest, 1, 0};
        Bytes data;
        record::EncodeGifImage(pixels.data(), pixels.size(), record::ClearPolicy::WhenWorse, data);
        ASSERT_FALSE(data.empty());
        EXPECT_EQ(data[0], row.codeSize);
        EXPECT_TRUE(StrictDecode(data) == pixels);
    }
}

}  // namespace
