// wsprintf: the platform's small formatter. Arguments arrive as the C calling
// convention promotes them; without 'l' a number is the 16-bit value of its int
// (so -1 under %u prints 65535), with 'l' it is the 32-bit value.
#include <cstdarg>
#include <cstring>

#include "win16/kernel.h"

namespace platform::kernel {
namespace {

// Walks the format once, gathering the flags, width and precision of each conversion in a
// FieldFormat. Numbers go through PutNumber, which makes their digits, while characters and texts
// go straight to PutField, which does the padding for all of them. Everything lands in Output,
// which writes into the caller's buffer and terminates it in Finish. No buffer size is passed in,
// so the caller must provide room for the result, at most 1024 characters and the terminator.
constexpr int MaxOutput = 1024;

class Output {
public:
    explicit Output(LPSTR buffer) : m_buffer(buffer) {}
    void Put(char c) {
        // Characters past the limit are dropped silently while formatting continues, so m_length
        // stops at 1024, the last index that Finish can write.
        if (m_length < MaxOutput) m_buffer[m_length++] = c;
    }
    void Repeat(char c, int count) {
        for (int i = 0; i < count; ++i) Put(c);
    }
    int16_t Finish() {
        m_buffer[m_length] = '\0';
        return static_cast<int16_t>(m_length);
    }

private:
    LPSTR m_buffer;
    int m_length{0};
};

struct FieldFormat {
    bool left{false};
    bool zero{false};
    bool alternate{false};
    int width{0};
    // -1 means that none was given. This differs from 0, since any given precision turns off the
    // '0' flag in PutField.
    int precision{-1};
    bool wide{false};  // 'l': a 32-bit argument
};

// Writes a field: prefix (sign or 0x), zero padding, digits or text, with the
// width filled by blanks on the left, or on the right under '-'.
void PutField(Output& out, const FieldFormat& field, const char* prefix, const char* body, int bodyLength,
              int minimumBody) {
    int prefixLength = static_cast<int>(std::strlen(prefix));
    int zeros = minimumBody > bodyLength ? minimumBody - bodyLength : 0;
    int used = prefixLength + zeros + bodyLength;
    int pad = field.width > used ? field.width - used : 0;
    // The blanks become zeros after the prefix: -42 under "%05d" has a pad of 2 and prints
    // "-0042", not "00-42".
    if (field.zero && !field.left && field.precision < 0) {
        zeros += pad;
        pad = 0;
    }
    if (!field.left) out.Repeat(' ', pad);
    for (int i = 0; i < prefixLength; ++i) out.Put(prefix[i]);
    out.Repeat('0', zeros);
    for (int i = 0; i < bodyLength; ++i) out.Put(body[i]);
    if (field.left) out.Repeat(' ', pad);
}

void PutNumber(Output& out, const FieldFormat& field, uint32_t magnitude, bool negative, unsigned base, bool upper) {
    char digits[16];
    int length = 0;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are reversed below. The body runs at least once, so 0
    // prints "0"; a 32-bit value needs at most 10 digits, so 16 places are enough.
    do {
        digits[length++] = alphabet[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    char body[16];
    for (int i = 0; i < length; ++i) body[i] = digits[length - 1 - i];
    const char* prefix = negative ? "-" : "";
    // This cannot overwrite a minus sign, because the hexadecimal conversions pass negative as
    // false.
    if (base == 16 && field.alternate) prefix = upper ? "0X" : "0x";
    int minimum = field.precision >= 0 ? field.precision : 1;
    if (minimum > MaxOutput) minimum = MaxOutput;
    PutField(out, field, prefix, body, length, minimum);
}

}  // namespace
}  // namespace platform::kernel

int16_t wvsprintf(LPSTR buffer, LPCSTR format, va_list args) {
    using namespace platform::kernel;
    if (buffer == nullptr) return 0;
    Output out(buffer);
    if (format == nullptr) return out.Finish();
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        FieldFormat field;
        ++p;
        for (;; ++p) {
            if (*p == '-')
                field.left = true;
            else if (*p == '0')
                field.zero = true;
            else if (*p == '#')
                field.alternate = true;
            else
                break;
        }
        // Digits past the limit are still consumed but no longer counted, so the width stays at or
        // below 1023 * 10 + 9 = 10239 and cannot overflow.
        for (; *p >= '0' && *p <= '9'; ++p)
            if (field.width < MaxOutput) field.width = field.width * 10 + (*p - '0');
        if (*p == '.') {
            field.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                if (field.precision < MaxOutput) field.precision = field.precision * 10 + (*p - '0');
        }
        if (*p == 'l' || *p == 'L') {
            field.wide = true;
            ++p;
        } else if (*p == 'h') {
            // 'h' is only skipped, because 16 bits is already the size without 'l'.
            ++p;
        }
        switch (*p) {
        case 'd':
        case 'i': {
            // Without 'l' the value is cut to 16 bits with its sign: 40000 prints as -25536.
            int32_t value =
                field.wide ? static_cast<int32_t>(va_arg(args, int32_t)) : static_cast<int16_t>(va_arg(args, int));
            // Negating as unsigned also works for -2147483648, whose magnitude does not fit an
            // int32_t.
            uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            PutNumber(out, field, magnitude, value < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            uint32_t value =
                field.wide ? static_cast<uint32_t>(va_arg(args, uint32_t)) : static_cast<uint16_t>(va_arg(args, int));
            PutNumber(out, field, value, false, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            FieldFormat plain = field;
            // Characters and texts are padded with blanks even under '0'.
            plain.zero = false;
            PutField(out, plain, "", &c, 1, 0);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            // No text, or a resource number where a text should be.
            if (IS_INTRESOURCE(text)) text = "(null)";
            // The precision bounds the scan too, so "%.3s" reads at most three characters and the
            // text then needs no terminator.
            size_t limit = field.precision >= 0 ? static_cast<size_t>(field.precision) : MaxOutput;
            FieldFormat plain = field;
            plain.zero = false;
            plain.precision = -1;
            PutField(out, plain, "", text, static_cast<int>(strnlen(text, limit)), 0);
            break;
        }
        case '\0':
            // A lone '%' at the end of the format.
            --p;
            break;
        default:
            // "%%" and unknown conversions give the character itself.
            out.Put(*p);
            break;
        }
    }
    return out.Finish();
}

int16_t wsprintf(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int16_t length = wvsprintf(buffer, format, args);
    va_end(args);
    return length;
}
