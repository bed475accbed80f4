// frametool: packs frame files into the module's 12-bit LZW streams, expands them
// again with the module's own decoder, and describes frame files.
#include "tools/frametool/frametool.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/frame_codec.h"
#include "platform/regular_file.h"
#include "tools/frametool/frame_info.h"
#include "tools/frametool/frame_packer.h"

namespace frametool {

namespace {

// Runs one command line: RunFrametool picks encode, decode or info, and the chosen command passes
// whole files through memory as byte vectors. Input comes in through ReadFile, whose status, when
// it is not ExitOk, the command returns unchanged. Decode and Info share Expand, so they accept
// the same streams, while Encode hands its bytes to PackFrameStream. An output file is opened only
// after the input has been read and converted, so a rejected input leaves an existing output file
// as it was. Diagnostics go to err; out gets only the help text and the report of info.
constexpr const char* Usage =
    "usage: frametool encode IN OUT   pack a file into a 12-bit LZW frame stream\n"
    "       frametool decode IN OUT   expand a frame stream with the module's decoder\n"
    "       frametool info FILE       describe a frame BMP file or a packed frame stream\n"
    "       frametool --help\n"
    "\n"
    "decode expands into a buffer of 81920 bytes, as the saver does, and writes every\n"
    "byte the stream produced up to its end code. info reads FILE as a BMP file when it\n"
    "starts with \"BM\", else as a stream that it expands first. Exit status: 0 done,\n"
    "1 a file is unreadable, damaged or not a frame, 2 a bad command line or an input\n"
    "that is not a regular file of at most 16 MiB.\n";

// Larger than any frame: tells a stream that is merely too big from a damaged one.
constexpr uint32_t ProbeBytes = 16u << 20;

// No frame file or stream comes near this; anything larger is refused unread.
constexpr size_t MaxInputBytes = 16u << 20;

// Reads a regular file of at most MaxInputBytes. ExitOk, ExitDataError when it
// cannot be opened or read, ExitUsage when it is not a regular file (a folder, a
// FIFO, a device such as /dev/zero, which would never end) or is too large.
int ReadFile(const char* path, std::vector<uint8_t>& data, std::ostream& err) {
    // Emptied before the read, so a failed call leaves no bytes of an earlier file behind.
    data.clear();
    std::string bytes;
    std::string reason;
    const platform::FileRead status = platform::ReadRegularFile(path, MaxInputBytes, bytes, reason);
    if (status != platform::FileRead::Ok) {
        err << "frametool: " << path << ": cannot read: " << reason << "\n";
        // These two statuses mean that the wrong thing was named on the command line, hence exit
        // status 2; the other read failures count as data errors and give 1.
        const bool notAFrameFile = status == platform::FileRead::NotRegular || status == platform::FileRead::TooBig;
        return notAFrameFile ? ExitUsage : ExitDataError;
    }
    data.assign(bytes.begin(), bytes.end());
    return ExitOk;
}

// Creates path or replaces what it held. The old contents are gone as soon as the open succeeds,
// so callers come here only with finished data.
bool WriteFile(const char* path, const uint8_t* data, size_t length, std::ostream& err) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        err << "frametool: " << path << ": cannot create: " << std::strerror(errno) << "\n";
        return false;
    }
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    // Closing flushes what the stream still buffers, so a full disk may show up only here. The
    // test after it covers both the write and this flush.
    out.close();
    if (!out) {
        err << "frametool: " << path << ": write error\n";
        return false;
    }
    return true;
}

// Expands a stream as the module does; on failure says why in err.
bool Expand(const char* path, const std::vector<uint8_t>& stream, std::vector<uint8_t>& out, std::ostream& err) {
    // The decoder needs the full buffer in place before it runs; on success the resize below cuts
    // it to the bytes produced.
    out.assign(FrameBufferBytes, 0);
    uint32_t produced = 0;
    // ReadFile lets at most 16 MiB through, so the size fits 32 bits.
    uint32_t length = static_cast<uint32_t>(stream.size());
    if (DecodeFrameStream(stream.data(), length, out.data(), FrameBufferBytes, &produced) == 0) {
        out.resize(produced);
        return true;
    }
    // A second decoding, with far more room, serves only to choose the message. A stream of 100000
    // bytes fails in the 81920-byte buffer but succeeds here, so it is reported as too large; one
    // that fails again is reported as damaged, with the count from the first attempt.
    std::vector<uint8_t> probe(ProbeBytes);
    uint32_t probed = 0;
    err << "frametool: " << path << ": ";
    if (DecodeFrameStream(stream.data(), length, probe.data(), ProbeBytes, &probed) == 0)
        err << "too large: the stream expands to " << probed << " bytes, more than the " << FrameBufferBytes
            << " a frame may have\n";
    else
        err << "damaged stream: the decoder gave up after " << produced
            << " bytes (input ends before the end code, or a string outgrows the decode stack)\n";
    // out keeps its full length on this path, so its size says nothing about the stream; both
    // callers return at once.
    return false;
}

int Encode(const char* in, const char* outPath, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> data;
    if (int code = ReadFile(in, data, err); code != ExitOk) return code;
    // PackFrameStream gives an empty result for empty data, so without this test the command would
    // create a file that is not a stream and report success.
    if (data.empty()) {
        err << "frametool: " << in << ": empty file, nothing to encode (a stream starts with a literal byte)\n";
        return ExitDataError;
    }
    // Only a warning: the stream is still written and the status stays 0. Expand would refuse the
    // result, because it offers the decoder no more than FrameBufferBytes.
    if (data.size() > FrameBufferBytes)
        err << "frametool: warning: " << in << ": " << data.size() << " bytes, more than the " << FrameBufferBytes
            << " the saver expands a frame into\n";
    std::vector<uint8_t> stream = PackFrameStream(data.data(), data.size());
    if (!WriteFile(outPath, stream.data(), stream.size(), err)) return ExitDataError;
    return ExitOk;
}

int Decode(const char* in, const char* outPath, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> stream;
    if (int code = ReadFile(in, stream, err); code != ExitOk) return code;
    std::vector<uint8_t> data;
    if (!Expand(in, stream, data, err)) return ExitDataError;
    // Six bytes are needed to reach the end of bfSize, at offsets 2 to 5. Data that is shorter or
    // has no BM signature is written without this check.
    if (data.size() >= 6 && data[0] == 'B' && data[1] == 'M') {
        // Put together lowest byte first, independent of the host's byte order and alignment: 36
        // 10 00 00 gives 0x1036, which is 4150.
        uint32_t bfSize = static_cast<uint32_t>(data[2]) | (static_cast<uint32_t>(data[3]) << 8) |
                          (static_cast<uint32_t>(data[4]) << 16) | (static_cast<uint32_t>(data[5]) << 24);
        if (bfSize != data.size())
            err << "frametool: warning: " << in << ": expands to a BMP file of " << data.size()
                << " bytes whose bfSize says " << bfSize << "\n";
    }
    if (!WriteFile(outPath, data.data(), data.size(), err)) return ExitDataError;
    return ExitOk;
}

int Info(const char* path, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> bytes;
    if (int code = ReadFile(path, bytes, err); code != ExitOk) return code;
    std::string kind;
    std::vector<uint8_t> file;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        kind = "BMP file";
        // bytes is moved from here, so its size may be used only in the other branch.
        file = std::move(bytes);
    } else {
        if (bytes.empty()) {
            err << "frametool: " << path << ": empty file\n";
            return ExitDataError;
        }
        if (!Expand(path, bytes, file, err)) return ExitDataError;
        kind = "packed frame, " + std::to_string(bytes.size()) + " bytes of stream expanding to " +
               std::to_string(file.size()) + " bytes";
    }
    FrameReport report;
    std::string error;
    if (!AnalyseFrame(file.data(), file.size(), report, error)) {
        // kind doubles as the flag that tells whether the fault lies in the file itself or in what
        // its stream expanded to.
        err << "frametool: " << path << ": " << (kind == "BMP file" ? "" : "expanded stream: ") << error << "\n";
        return ExitDataError;
    }
    out << path << ": " << kind << "\n" << DescribeFrame(report);
    if (report.bfSize != report.fileBytes)
        err << "frametool: warning: " << path << ": bfSize " << report.bfSize << " but " << report.fileBytes
            << " bytes\n";
    return ExitOk;
}

}  // namespace

int RunFrametool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        out << Usage;
        return ExitOk;
    }
    // With argc 1, argv[1] is a null pointer, from which no std::string may be built.
    std::string command = argc >= 2 ? argv[1] : "";
    // argc counts the program name too, so two operands make 4 and one makes 3. A known command
    // with another count falls through to the messages below.
    if (command == "encode" && argc == 4) return Encode(argv[2], argv[3], out, err);
    if (command == "decode" && argc == 4) return Decode(argv[2], argv[3], out, err);
    if (command == "info" && argc == 3) return Info(argv[2], out, err);
    if (command.empty())
        err << "frametool: no command given\n";
    else if (command != "encode" && command != "decode" && command != "info")
        err << "frametool: unknown command \"" << command << "\"\n";
    else
        err << "frametool: wrong number of arguments for " << command << "\n";
    err << Usage;
    return ExitUsage;
}

}  // namespace frametool
