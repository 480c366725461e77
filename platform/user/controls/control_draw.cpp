// Drawing helpers shared by the controls, the dialogs and the message box.
#include "platform/user/controls/control_draw.h"

#include <map>

#include "platform/gdi/gdi.h"
#include "platform/user/layer.h"
#include "platform/user/user.h"

// Paints the flat shapes, text and backgrounds that controls are built from, and measures and
// wraps their text. Frames, raised boxes, focus dots and mnemonic underlines are all composed of
// solid rectangle fills. Measuring uses the font the caller has already selected into the context,
// except in TextWidthIn, which selects one into a context of its own. Measuring, drawing and
// wrapping share one way of removing prefixes, so widths agree with what is painted. Two statics
// outlive the calls: the measuring context and the cache of system colour brushes.
void FillSolid(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom, COLORREF colour) {
    RECT rect = {left, top, right, bottom};
    FillSolid(dc, rect, colour);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    // An empty or inverted rectangle paints nothing, so callers may pass the leftovers of very
    // small boxes without checking them.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Right and bottom are exclusive, so the far edges lie one pixel inside them: for {0, 0, 10, 10}
// the bottom row is y 9 and the right column is x 9.
void FrameSolid(HDC dc, const RECT& r, COLORREF colour) {
    FillSolid(dc, r.left, r.top, r.right, static_cast<int16_t>(r.top + 1), colour);
    FillSolid(dc, r.left, static_cast<int16_t>(r.bottom - 1), r.right, r.bottom, colour);
    FillSolid(dc, r.left, r.top, static_cast<int16_t>(r.left + 1), r.bottom, colour);
    FillSolid(dc, static_cast<int16_t>(r.right - 1), r.top, r.right, r.bottom, colour);
}

void DrawRaisedBox(HDC dc, const RECT& r) {
    FrameSolid(dc, r, RGB(0, 0, 0));
    RECT inner = {static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.right - 1),
                  static_cast<int16_t>(r.bottom - 1)};
    FillSolid(dc, inner, GetSysColor(COLOR_BTNFACE));
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The light edges stop one pixel short, leaving the top-right and bottom-left corners to the
    // shadow. For r {0, 0, 16, 16}, inner is {1, 1, 15, 15}: light covers x 1 to 13 on row 1, and
    // shadow takes column 14 and row 14.
    FillSolid(dc, inner.left, inner.top, static_cast<int16_t>(inner.right - 1), static_cast<int16_t>(inner.top + 1),
              light);
    FillSolid(dc, inner.left, inner.top, static_cast<int16_t>(inner.left + 1), static_cast<int16_t>(inner.bottom - 1),
              light);
    FillSolid(dc, inner.left, static_cast<int16_t>(inner.bottom - 1), inner.right, inner.bottom, shadow);
    FillSolid(dc, static_cast<int16_t>(inner.right - 1), inner.top, inner.right, inner.bottom, shadow);
}

void DrawFocusDots(HDC dc, const RECT& r) {
    // Every other pixel, starting at the corner, like the 3.1 focus frame.
    COLORREF black = RGB(0, 0, 0);
    // The step of 2 counts from r.left whatever the width, so a width of 5 gives dots at offsets
    // 0, 2 and 4 on both the top and bottom rows.
    for (int16_t x = r.left; x < r.right; x = static_cast<int16_t>(x + 2)) {
        FillSolid(dc, x, r.top, static_cast<int16_t>(x + 1), static_cast<int16_t>(r.top + 1), black);
        FillSolid(dc, x, static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(x + 1), r.bottom, black);
    }
    for (int16_t y = r.top; y < r.bottom; y = static_cast<int16_t>(y + 2)) {
        FillSolid(dc, r.left, y, static_cast<int16_t>(r.left + 1), static_cast<int16_t>(y + 1), black);
        FillSolid(dc, static_cast<int16_t>(r.right - 1), y, r.right, static_cast<int16_t>(y + 1), black);
    }
}

// The fallback is a stock object, which needs no deleting, so callers can treat both results
// alike.
HFONT ControlFontOrSystem(HFONT font) { return font != 0 ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// GetTextExtent packs the height in the high word and the width in the low word. The height comes
// from the font, not from the letters measured.
int16_t LineHeight(HDC dc) { return static_cast<int16_t>(HIWORD(GetTextExtent(dc, "Xj", 2))); }

int16_t TextWidth(HDC dc, const char* text, size_t count) {
    if (count == 0) return 0;
    return static_cast<int16_t>(LOWORD(GetTextExtent(dc, text, static_cast<int16_t>(count))));
}

int16_t TextWidthIn(HFONT font, const char* text, size_t count) {
    static HDC measuring = 0;
    HGDIOBJ previous = SelectObject(measuring, font);
    // A font that will not select leaves the context's own (the system
    // font), as on a window's context; a context not made yet, or gone, is
    // made anew.
    if (previous == 0 && SelectObject(measuring, GetStockObject(SYSTEM_FONT)) == 0) {
        // Reached when even the system font will not select, which is the case on the first call,
        // while the handle is still 0. The new context is kept for later calls.
        measuring = CreateCompatibleDC(0);
        previous = SelectObject(measuring, font);
    }
    int16_t width = TextWidth(measuring, text, count);
    // The font goes back, so that the caller may delete it.
    SelectObject(measuring, previous);
    return width;
}

namespace {

// The text as drawn (prefix characters removed) and the index of the
// underlined character in it, or npos.
struct ShownText {
    std::string text;
    // An index into the stripped `text`, not into the original with its "&" characters.
    size_t underline = std::string::npos;
};

// Text without an "&" shows as it is written.
bool ShowsAsWritten(const std::string& text, bool prefix) { return !prefix || text.find('&') == std::string::npos; }

// "A&&B&C" becomes "A&BC" with underline 3: the doubled "&" leaves one literal character, and the
// single one marks the C. Later single prefixes are removed too, but the first keeps the
// underline.
ShownText StripPrefixes(const std::string& text, bool prefix) {
    ShownText shown;
    if (!prefix) {
        shown.text = text;
        return shown;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // The size is read before the character is appended, so it is the index that character
            // is about to get.
            if (text[i] != '&' && shown.underline == std::string::npos) shown.underline = shown.text.size();
        } else if (text[i] == '&') {
            continue;  // a trailing "&" shows nothing
        }
        shown.text += text[i];
    }
    return shown;
}

}  // namespace

int16_t PrefixedTextWidth(HDC dc, const std::string& text, bool prefix) {
    if (ShowsAsWritten(text, prefix)) return TextWidth(dc, text.data(), text.size());
    ShownText shown = StripPrefixes(text, prefix);
    return TextWidth(dc, shown.text.data(), shown.text.size());
}

void DrawPrefixedText(HDC dc, int16_t x, int16_t y, const std::string& text, bool prefix) {
    if (ShowsAsWritten(text, prefix)) {
        if (!text.empty()) TextOut(dc, x, y, text.data(), static_cast<int16_t>(text.size()));
        return;
    }
    ShownText shown = StripPrefixes(text, prefix);
    if (!shown.text.empty()) TextOut(dc, x, y, shown.text.data(), static_cast<int16_t>(shown.text.size()));
    if (shown.underline == std::string::npos) return;
    // The underline runs between the widths of the text before and after adding the marked
    // character, so it follows that character's own width. For "&Oui" it starts at 0 and ends at
    // the width of "O".
    int16_t before = TextWidth(dc, shown.text.data(), shown.underline);
    int16_t upTo = TextWidth(dc, shown.text.data(), shown.underline + 1);
    // With a height of 16, height / 5 is 3 and the underline lands on y + 13.
    int16_t height = LineHeight(dc);
    // The underline sits just below the baseline, about a fifth of the cell
    // above its bottom.
    int16_t lineY = static_cast<int16_t>(y + height - height / 5);
    // The underline takes the text colour (read back through SetTextColor).
    COLORREF colour = SetTextColor(dc, 0);
    SetTextColor(dc, colour);
    FillSolid(dc, static_cast<int16_t>(x + before), lineY, static_cast<int16_t>(x + upTo),
              static_cast<int16_t>(lineY + 1), colour);
}

// Just A to Z are folded to lower case; digits and accented letters come back unchanged. Text with
// no prefix, with "&&" alone or with a trailing "&" gives 0.
char MnemonicOf(const std::string& text) {
    ShownText shown = StripPrefixes(text, true);
    if (shown.underline == std::string::npos) return 0;
    char ch = shown.text[shown.underline];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return ch;
}

namespace {

// The widest end (exclusive) of text[start, limit) that fits `width`.
size_t FitCharacters(HDC dc, const std::string& text, size_t start, size_t limit, int16_t width, bool prefix) {
    size_t end = start;
    while (end < limit) {
        std::string piece = text.substr(start, end + 1 - start);
        if (PrefixedTextWidth(dc, piece, prefix) > width) break;
        ++end;
    }
    return end > start ? end : start + 1;  // at least one character a line
}

// Wraps one paragraph text[start, limit) (no line breaks inside). Each
// line is measured only up to the break candidates (spaces) that fit.
void WrapParagraph(HDC dc, const std::string& text, size_t start, size_t limit, int16_t width, bool prefix,
                   std::vector<TextLine>* lines) {
    while (start < limit) {
        // With room for five equal characters, "aa bb cc" tries breaks at 2, 5 and 8. The last is
        // too wide, so the line is [0, 5) and the next starts at 6, past the space.
        size_t fitEnd = std::string::npos;  // the furthest break that fits
        for (size_t from = start;;) {
            size_t space = text.find(' ', from + 1);
            // A space beyond `limit` belongs to a later paragraph, so the search stops at the
            // paragraph's end.
            size_t candidate = space == std::string::npos || space > limit ? limit : space;
            if (PrefixedTextWidth(dc, text.substr(start, candidate - start), prefix) > width) break;
            fitEnd = candidate;
            if (candidate == limit) break;
            from = candidate;
        }
        if (fitEnd == limit) {
            lines->push_back({start, limit});
            return;
        }
        size_t end = fitEnd;
        size_t next = fitEnd;
        // Not even the first word fits, so the line is cut inside it and the next line resumes at
        // the cut.
        if (fitEnd == std::string::npos || fitEnd == start) {
            end = FitCharacters(dc, text, start, limit, width, prefix);
            next = end;
        }
        while (next < limit && text[next] == ' ') ++next;
        while (end > start + 1 && text[end - 1] == ' ') --end;  // spaces at a break are not shown
        lines->push_back({start, end});
        start = next;
    }
}

}  // namespace

// "a\r\n\r\nb" gives [0, 1), [3, 3) and [5, 6): an empty line keeps its place as an empty range.
// Empty text still gives one line, so the result has at least one entry.
std::vector<TextLine> WrapText(HDC dc, const std::string& text, int16_t width, bool prefix) {
    std::vector<TextLine> lines;
    size_t start = 0;
    while (true) {
        size_t lineFeed = text.find('\n', start);
        size_t limit = lineFeed == std::string::npos ? text.size() : lineFeed;
        size_t contentEnd = limit;
        if (contentEnd > start && text[contentEnd - 1] == '\r') --contentEnd;
        if (contentEnd == start) lines.push_back({start, start});
        else WrapParagraph(dc, text, start, contentEnd, width, prefix, &lines);
        if (lineFeed == std::string::npos) break;
        start = lineFeed + 1;
    }
    return lines;
}

// The cache owns the brush, so callers must not delete it. A handle kept across a change of that
// system colour goes stale, because the next call deletes the old brush; ask again for each use.
HBRUSH SystemColourBrush(int16_t colourIndex) {
    struct Cached {
        COLORREF colour;
        HBRUSH brush;
    };
    static std::map<int16_t, Cached> cache;
    COLORREF colour = GetSysColor(colourIndex);
    auto found = cache.find(colourIndex);
    if (found != cache.end() && found->second.colour == colour) return found->second.brush;
    if (found != cache.end()) DeleteObject(found->second.brush);
    HBRUSH brush = CreateSolidBrush(colour);
    cache[colourIndex] = {colour, brush};
    return brush;
}

HBRUSH ControlBackgroundBrush(HWND control, HDC dc, WORD ctlType) {
    HWND parent = GetParent(control);
    // The default colours go in before the parent is asked, so that whatever it sets while
    // answering WM_CTLCOLOR overrides them.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    if (parent != 0) {
        // A zero answer means the parent gave no brush, and its class background is tried next.
        LRESULT answer = SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(control, ctlType));
        if (answer != 0) return static_cast<HBRUSH>(answer);
        HBRUSH classBrush = UserClassBackground(parent);
        if (classBrush != 0) return classBrush;
    }
    return SystemColourBrush(COLOR_WINDOW);
}

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (parent == 0) return;
    // SendMessage returns after the parent has handled the command, so the parent's code may
    // already have changed the control by then.
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)), MAKELPARAM(control, code));
}
