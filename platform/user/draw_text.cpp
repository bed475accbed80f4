// DrawText: text laid out in a rectangle, in lines, aligned, with "&" prefixes
// underlined and tabs expanded; and GrayString for the text of disabled controls.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "win16/gdi.h"
#include "win16/user.h"

namespace {

// One line as it is drawn: its characters, their advances, and the character
// to underline (-1 for none).
struct TextLine {
    std::string chars;
    // Runs parallel to chars, one width per character. Whatever adds, cuts or removes a character
    // must do the same here, since wrapping slices both by the same indices and drawing hands both
    // to ExtTextOut.
    std::vector<int16_t> advances;
    int underline{-1};
    int Width() const {
        int w = 0;
        for (int16_t a : advances) w += a;
        return w;
    }
};

// Each character is measured on its own, so the width of any piece is simply the sum of its
// advances and wrapping never has to measure again.
int16_t CharWidth(HDC hdc, char c) { return static_cast<int16_t>(LOWORD(GetTextExtent(hdc, &c, 1))); }

// The characters of one source line with prefixes and tabs resolved.
TextLine ResolveLine(HDC hdc, const char* text, int count, UINT format, int tabWidth) {
    TextLine line;
    for (int i = 0; i < count; ++i) {
        char c = text[i];
        if (c == '&' && !(format & DT_NOPREFIX)) {
            if (i + 1 >= count) break;  // a lone "&" at the end shows nothing
            c = text[++i];
            // The index is taken before the character is appended, so it points at that character.
            // A later prefix replaces an earlier one: "a&bc&d" gives "abcd" with underline 3.
            if (c != '&') line.underline = static_cast<int>(line.chars.size());
        }
        if (c == '\t' && (format & DT_EXPANDTABS)) {
            int x = line.Width();
            // The next stop lies strictly to the right of x: with tabWidth 64, x 0 goes to 64, and
            // x 64 goes to 128. The tab becomes one blank as wide as the gap, so wrapping can
            // break at it.
            int next = (x / tabWidth + 1) * tabWidth;
            line.chars += ' ';
            line.advances.push_back(static_cast<int16_t>(next - x));
            continue;
        }
        line.chars += c;
        line.advances.push_back(CharWidth(hdc, c));
    }
    return line;
}

// Splits a line at word breaks so that each piece fits into width; a word wider
// than the line is broken between characters.
void WrapLine(const TextLine& line, int width, std::vector<TextLine>& out) {
    size_t start = 0;
    const size_t n = line.chars.size();
    while (true) {
        int x = 0;
        size_t end = start;
        size_t lastSpace = std::string::npos;
        // The first character is taken even when it is wider than the line. Without that a very
        // narrow rectangle would give empty pieces and the loop would never advance.
        while (end < n && (x + line.advances[end] <= width || end == start)) {
            if (line.chars[end] == ' ') lastSpace = end;
            x += line.advances[end];
            ++end;
        }
        size_t next = end;
        if (end < n) {
            // If the character that did not fit is a blank, the word before it is complete and
            // stays. Otherwise the piece goes back to its last blank. With advances of 10 and
            // width 50, "ab cdefg" stops at "e", goes back to index 2 and gives "ab", then
            // "cdefg".
            if (line.chars[end] == ' ') {
                next = end;
            } else if (lastSpace != std::string::npos && lastSpace > start) {
                end = lastSpace;
                next = lastSpace;
            }
        }
        TextLine piece;
        piece.chars = line.chars.substr(start, end - start);
        piece.advances.assign(line.advances.begin() + static_cast<ptrdiff_t>(start),
                              line.advances.begin() + static_cast<ptrdiff_t>(end));
        // The index is rebased to the piece: 5 in the line is 2 in a piece that starts at 3. The
        // other pieces keep -1.
        if (line.underline >= static_cast<int>(start) && line.underline < static_cast<int>(end))
            piece.underline = line.underline - static_cast<int>(start);
        // Trailing blanks do not count for alignment.
        while (!piece.chars.empty() && piece.chars.back() == ' ') {
            piece.chars.pop_back();
            piece.advances.pop_back();
        }
        out.push_back(std::move(piece));
        // The blanks at the break go with it.
        while (next < n && line.chars[next] == ' ') ++next;
        if (next >= n) break;
        start = next;
    }
}

// CR, LF and CR LF each end a line, unless DT_SINGLELINE keeps them as ordinary characters. Empty
// text still gives one empty line, so it measures one line high.
std::vector<TextLine> LayOut(HDC hdc, const char* text, int count, const RECT& rect, UINT format, int tabWidth) {
    std::vector<TextLine> lines;
    int start = 0;
    bool single = (format & DT_SINGLELINE) != 0;
    while (true) {
        int end = start;
        while (end < count && (single || (text[end] != '\n' && text[end] != '\r'))) ++end;
        TextLine line = ResolveLine(hdc, text + start, end - start, format, tabWidth);
        if ((format & DT_WORDBREAK) && !single && !line.chars.empty())
            WrapLine(line, rect.right - rect.left, lines);
        else
            lines.push_back(std::move(line));
        if (end >= count) break;
        // Steps onto the LF so that the pair counts as one break and not as an empty line between
        // two.
        if (text[end] == '\r' && end + 1 < count && text[end + 1] == '\n') ++end;
        start = end + 1;
        if (start >= count) break;  // a line feed at the very end opens no line
    }
    return lines;
}

}  // namespace

int16_t DrawText(HDC hdc, LPCSTR text, int16_t count, RECT* rect, UINT format) {
    if (!rect || !text) return 0;
    // Only a negative count asks for the terminator; 0 is taken literally as no characters.
    int length = count < 0 ? static_cast<int>(std::strlen(text)) : count;
    TEXTMETRIC tm;
    if (!GetTextMetrics(hdc, &tm)) return 0;
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // At least 1, because ResolveLine divides by it.
    int tabWidth = std::max(1, 8 * tm.tmAveCharWidth);
    std::vector<TextLine> lines = LayOut(hdc, text, length, *rect, format, tabWidth);
    int total = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines) widest = std::max(widest, line.Width());
        // Top and left stay. The right edge comes from the widest line after wrapping to the width
        // passed in, so it may move either way.
        rect->right = static_cast<int16_t>(rect->left + widest);
        rect->bottom = static_cast<int16_t>(rect->top + total);
        return static_cast<int16_t>(total);
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        // With top 10, bottom 50 and a line height of 16, y is 10 + (40 - 16) / 2 = 22. A line
        // taller than the rectangle starts above its top.
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    bool clip = !(format & DT_NOCLIP);
    HBRUSH ink = CreateSolidBrush(GetTextColor(hdc));
    for (const TextLine& line : lines) {
        int width = line.Width();
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - width;
        auto x16 = static_cast<int16_t>(x), y16 = static_cast<int16_t>(y);
        // Passing the advances makes the drawn positions match the measured ones, including the
        // widened blanks that stand for tabs.
        ExtTextOut(hdc, x16, y16, clip ? ETO_CLIPPED : 0, rect, line.chars.data(), static_cast<UINT>(line.chars.size()),
                   line.advances.data());
        if (line.underline >= 0) {
            int ux = x;
            for (int i = 0; i < line.underline; ++i) ux += line.advances[static_cast<size_t>(i)];
            RECT under{static_cast<int16_t>(ux), static_cast<int16_t>(y + tm.tmAscent + 1),
                       static_cast<int16_t>(ux + line.advances[static_cast<size_t>(line.underline)]),
                       static_cast<int16_t>(y + tm.tmAscent + 2)};
            // ETO_CLIPPED covers only the text call, so the underline is cut to the rectangle here
            // and skipped when nothing of it is left.
            if (!clip || IntersectRect(&under, &under, rect)) FillRect(hdc, &under, ink);
        }
        y += lineHeight;
    }
    DeleteObject(ink);
    return static_cast<int16_t>(total);
}

BOOL GrayString(HDC hdc, HBRUSH, GRAYSTRINGPROC proc, LPARAM data, int16_t count, int16_t x, int16_t y, int16_t,
                int16_t) {
    // Colour and mode are set before either branch, so they apply to the callback's drawing too,
    // and both are put back before returning.
    COLORREF before = SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    int16_t mode = SetBkMode(hdc, TRANSPARENT);
    BOOL ok = FALSE;
    if (proc) {
        ok = proc(hdc, data, count);
    } else if (auto text = reinterpret_cast<LPCSTR>(data)) {
        // Unlike in DrawText, a count of 0 also means text up to its terminator.
        int16_t n = count > 0 ? count : static_cast<int16_t>(std::strlen(text));
        ok = TextOut(hdc, x, y, text, n);
    }
    SetBkMode(hdc, mode);
    SetTextColor(hdc, before);
    return ok;
}
