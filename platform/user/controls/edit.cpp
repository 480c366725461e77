// The "EDIT" class.
//
// Single-line: a caret (a one-pixel bar while focused), typing of printable
// Windows-1252 characters (WM_CHAR), a selection (Shift with the arrows,
// Home and End, mouse drag, EM_SETSEL) shown in the highlight colours and
// replaced by what is typed, Backspace and Delete, and horizontal scrolling
// that keeps the caret in view. The caret is kept in view with or without
// ES_AUTOHSCROLL: refusing characters past the right edge, as Windows does
// without it, would silently cut a typed path short.
//
// Multi-line (ES_MULTILINE): the text wrapped at the client width with CR
// LF (or a lone LF) starting new lines, a vertical scroll bar along the
// right edge when WS_VSCROLL is set (arrows, shaft, thumb), WM_VSCROLL and
// the Up, Down, PageUp and PageDown keys to scroll. It is meant for
// read-only text and takes no typing.
//
// ES_READONLY edits take no typing either. The text is limited to 30000
// characters unless EM_LIMITTEXT says otherwise; EN_CHANGE goes to the
// parent after every change the user makes.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/control_states.h"
#include "platform/user/controls/scroll_bar.h"
#include "platform/user/controls/system_classes.h"
#include "platform/user/user.h"

namespace {

// Implements the text edit control as one window procedure over a per-window state record.
// EditProc turns messages into calls on that state: typing goes through ReplaceSelection, caret
// moves through MoveCaret, and multi-line scrolling through OnVScroll to ScrollToLine. Changes
// invalidate the window, and the next WM_PAINT redraws it whole from the state, caret and
// selection included. Wrapped lines are a cache of offsets into the text, so whatever alters text,
// font or size must clear linesValid before the lines are used again. Measuring needs the edit's
// font selected, which EditDC does outside painting.
constexpr size_t DEFAULT_LIMIT = 30000;
constexpr int16_t MARGIN_X = 2;
constexpr int16_t MARGIN_Y = 1;

// `anchor` and `caret` are offsets from 0 to text.size(); when they are equal nothing is selected.
// Code that replaces the text must bring both back into range.
struct EditState {
    std::string text;
    // Checked when the user types; text set by WM_CREATE or WM_SETTEXT is not measured against it.
    size_t limit = DEFAULT_LIMIT;
    size_t anchor = 0;  // the fixed end of the selection
    size_t caret = 0;   // the moving end, where the caret stands
    // 0 stands for the system font. The handle comes from WM_SETFONT and is not deleted here.
    HFONT font = 0;
    bool focused = false;
    bool selecting = false;  // mouse drag in the text
    int16_t scrollX = 0;     // single-line: pixels scrolled to the left
    int16_t topLine = 0;     // multi-line: first line shown
    // Multi-line layout, rebuilt when the text, font or width changes.
    std::vector<TextLine> lines;
    // Cleared by TextChanged, WM_SIZE and WM_SETFONT; LinesOf rebuilds the lines at the next use.
    bool linesValid = false;
    // Scroll bar interaction.
    ScrollPart scrollPressed = ScrollPart::None;
    int16_t thumbGrab = 0;  // mouse y minus thumb top while dragging
};

// References into this map survive the creation of other edits, but WM_NCDESTROY erases the
// window's entry, and a reference to it must not be used afterwards.
ControlStates<EditState> edits;

EditState& StateOf(HWND hwnd) { return edits.Of(hwnd); }

LONG StyleOf(HWND hwnd) { return GetWindowLong(hwnd, GWL_STYLE); }
bool IsMultiLine(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
// Multi-line counts as read-only whatever its style says, which is how ReplaceSelection comes to
// refuse it.
bool IsReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0 || IsMultiLine(hwnd); }
bool HasScrollBar(HWND hwnd) { return IsMultiLine(hwnd) && (StyleOf(hwnd) & WS_VSCROLL) != 0; }

// A device context of the edit with its font selected.
class EditDC {
public:
    // The font is read from the state once, here, so an EditDC should live no longer than one
    // measurement.
    explicit EditDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
        oldFont_ = SelectObject(dc_, ControlFontOrSystem(StateOf(hwnd).font));
    }
    // The old font goes back before the context is released, so the edit's font is not left
    // selected in it.
    ~EditDC() {
        SelectObject(dc_, oldFont_);
        ReleaseDC(hwnd_, dc_);
    }
    // A copy would restore the font and release the same context twice.
    EditDC(const EditDC&) = delete;
    EditDC& operator=(const EditDC&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ oldFont_;
};

RECT TextArea(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    // The text gives up exactly the strip that ScrollBarArea returns, so the two never overlap.
    if (HasScrollBar(hwnd)) r.right = static_cast<int16_t>(r.right - GetSystemMetrics(SM_CXVSCROLL));
    return r;
}

RECT ScrollBarArea(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    r.left = static_cast<int16_t>(r.right - GetSystemMetrics(SM_CXVSCROLL));
    return r;
}

// ---- Multi-line layout ------------------------------------------------------

const std::vector<TextLine>& LinesOf(HWND hwnd, HDC dc) {
    // `dc` must already have the edit's font selected, since the wrapping is measured on it. The
    // returned reference shows new contents after the next rebuild.
    EditState& state = StateOf(hwnd);
    if (!state.linesValid) {
        RECT area = TextArea(hwnd);
        // A client 200 wide with a 16-pixel scroll bar leaves 200 - 16 - 4 = 180 for text. The
        // floor of 1 below keeps the width positive in a tiny window, and prefix is false because
        // "&" is plain text in an edit.
        int16_t width = static_cast<int16_t>(area.right - area.left - 2 * MARGIN_X);
        state.lines = WrapText(dc, state.text, width > 1 ? width : 1, false);
        state.linesValid = true;
    }
    return state.lines;
}

int16_t VisibleLines(HWND hwnd, HDC dc) {
    RECT area = TextArea(hwnd);
    int16_t height = LineHeight(dc);
    // Whole lines only: a height of 100 with 16-pixel lines gives 98 / 16 = 6. The test on height
    // avoids a division by zero.
    int16_t count = height > 0 ? static_cast<int16_t>((area.bottom - area.top - 2 * MARGIN_Y) / height) : int16_t{1};
    // At least 1, so that PageUp and PageDown still move in a window lower than one line.
    return count > 0 ? count : 1;
}

// The top line at which the last line sits at the bottom: 20 lines with 6 visible give 14. Text
// that fits gives 0, which disables scrolling.
int16_t MaxTopLine(HWND hwnd, HDC dc) {
    int16_t total = static_cast<int16_t>(LinesOf(hwnd, dc).size());
    int16_t max = static_cast<int16_t>(total - VisibleLines(hwnd, dc));
    return max > 0 ? max : 0;
}

// Takes any line, even a negative one, and clamps it, so callers can add or subtract a page
// without checking.
void ScrollToLine(HWND hwnd, int32_t line) {
    EditDC measure(hwnd);
    int16_t max = MaxTopLine(hwnd, measure.dc());
    int16_t top = static_cast<int16_t>(std::clamp<int32_t>(line, 0, max));
    EditState& state = StateOf(hwnd);
    // Nothing is repainted when the position stays the same, as with repeated keys at either end.
    if (top == state.topLine) return;
    state.topLine = top;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The keys, the mouse and outside WM_VSCROLL messages all end here, so they share one set of
// limits.
void OnVScroll(HWND hwnd, WPARAM code, LPARAM lParam) {
    if (!IsMultiLine(hwnd)) return;
    int16_t page;
    {
        // The inner block releases this context before ScrollToLine takes its own.
        EditDC measure(hwnd);
        page = VisibleLines(hwnd, measure.dc());
    }
    int32_t top = StateOf(hwnd).topLine;
    switch (code) {
        case SB_LINEUP: ScrollToLine(hwnd, top - 1); break;
        case SB_LINEDOWN: ScrollToLine(hwnd, top + 1); break;
        case SB_PAGEUP: ScrollToLine(hwnd, top - page); break;
        case SB_PAGEDOWN: ScrollToLine(hwnd, top + page); break;
        case SB_THUMBTRACK:
        // For the thumb codes the low word of lParam carries the position, as a line number.
        case SB_THUMBPOSITION: ScrollToLine(hwnd, static_cast<int16_t>(LOWORD(lParam))); break;
        case SB_TOP: ScrollToLine(hwnd, 0); break;
        // Larger than needed on purpose: ScrollToLine clamps it to the last top line.
        case SB_BOTTOM: ScrollToLine(hwnd, 0x7FFF); break;
        // SB_ENDSCROLL lands here, since the scrolling is already done by then.
        default: break;
    }
}

// Worked out afresh from the current state with the same inputs as PaintMultiLine, so mouse hits
// match what is drawn.
VScrollBar ScrollLayout(HWND hwnd) {
    EditDC measure(hwnd);
    return LayOutVScroll(ScrollBarArea(hwnd), StateOf(hwnd).topLine, MaxTopLine(hwnd, measure.dc()));
}

// ---- Single-line geometry ---------------------------------------------------

int16_t SingleLineTop(HWND hwnd, HDC dc) {
    RECT area = TextArea(hwnd);
    int16_t top = static_cast<int16_t>((area.bottom - area.top - LineHeight(dc)) / 2);
    return top > 0 ? top : 0;
}

// Measures from the start of the text, so the pieces of a selection and the caret line up with the
// text drawn as a whole. The result is negative for text scrolled off to the left.
int16_t TextX(HDC dc, const EditState& state, size_t index) {
    return static_cast<int16_t>(MARGIN_X + TextWidth(dc, state.text.data(), index) - state.scrollX);
}

// Scrolls horizontally so the caret stays within the text area.
void KeepCaretVisible(HWND hwnd) {
    if (IsMultiLine(hwnd)) return;
    EditState& state = StateOf(hwnd);
    EditDC measure(hwnd);
    RECT area = TextArea(hwnd);
    // The extra 1 leaves room for the caret bar itself when it stands at the right edge.
    int16_t room = static_cast<int16_t>(area.right - area.left - 2 * MARGIN_X - 1);
    if (room < 1) room = 1;
    int16_t caretX = TextWidth(measure.dc(), state.text.data(), state.caret);
    // Needed for the last step: with total 120, room 100 and scrollX 50, just 70 pixels of text
    // would remain in view, so scrollX drops to 20.
    int16_t total = TextWidth(measure.dc(), state.text.data(), state.text.size());
    // Moves just far enough: caretX 130 with room 100 gives scrollX 30.
    if (caretX - state.scrollX > room) state.scrollX = static_cast<int16_t>(caretX - room);
    // Going left, it jumps a third of the room further, so some text shows before the caret:
    // caretX 60, scrollX 80 and room 90 give 60 - 30 = 30.
    if (caretX < state.scrollX) state.scrollX = static_cast<int16_t>(std::max(0, caretX - room / 3));
    // Never leave empty room on the right while text is hidden on the left.
    if (state.scrollX > 0 && total - state.scrollX < room)
        state.scrollX = static_cast<int16_t>(std::max(0, total - room));
}

// The character boundary nearest to client x.
size_t IndexAtX(HWND hwnd, int16_t x) {
    EditState& state = StateOf(hwnd);
    EditDC measure(hwnd);
    size_t best = 0;
    int bestDistance = 0x7FFFFFFF;
    // Runs up to and including size(), because the caret may stand after the last character.
    // Hidden text counts too, so a drag beyond an edge reaches it and MoveCaret scrolls it into
    // view.
    for (size_t i = 0; i <= state.text.size(); ++i) {
        int distance = std::abs(TextX(measure.dc(), state, i) - x);
        // On a tie the earlier boundary wins.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// ---- Text changes -----------------------------------------------------------

size_t SelectionStart(const EditState& state) { return std::min(state.anchor, state.caret); }
size_t SelectionEnd(const EditState& state) { return std::max(state.anchor, state.caret); }

// Calls DefWindowProc directly; sending WM_SETTEXT to the window would come back through SetText,
// which resets the caret and calls this again.
void TextChanged(HWND hwnd) {
    EditState& state = StateOf(hwnd);
    state.linesValid = false;
    // The window manager keeps the window text too (GetWindowText, trace).
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.text.c_str()));
}

// The caret and highlight are part of the painting, so any move of either needs a repaint.
void SelectionMoved(HWND hwnd) {
    KeepCaretVisible(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Replaces the selection with `insert` as the user typed it; false when
// nothing changed (read-only, or the limit reached).
bool ReplaceSelection(HWND hwnd, const std::string& insert) {
    if (IsReadOnly(hwnd)) return false;
    EditState& state = StateOf(hwnd);
    size_t start = SelectionStart(state);
    size_t end = SelectionEnd(state);
    // Covers Backspace at the start and Delete at the end, where no EN_CHANGE should go out.
    if (start == end && insert.empty()) return false;
    size_t kept = state.text.size() - (end - start);
    // Tests the size after the replacement: at a limit of 10 with 10 characters, typing over 3
    // selected ones gives 7 + 1 and passes. Pure deletion is allowed even when the text exceeds
    // the limit.
    if (!insert.empty() && kept + insert.size() > state.limit) return false;
    state.text.replace(start, end - start, insert);
    state.anchor = state.caret = start + insert.size();
    TextChanged(hwnd);
    SelectionMoved(hwnd);
    // Sent last, when text, caret and window text already agree, because the parent's handler runs
    // inside this call and may read or set the text.
    NotifyParent(hwnd, EN_CHANGE);
    return true;
}

// The program's way to change the text, so unlike ReplaceSelection it sends no EN_CHANGE and works
// on read-only edits too. A null pointer means empty text.
void SetText(HWND hwnd, const char* text) {
    EditState& state = StateOf(hwnd);
    state.text = text != nullptr ? text : "";
    // Offsets and scroll positions of the old text could lie beyond the new one, so all go back to
    // the start.
    state.anchor = state.caret = 0;
    state.scrollX = 0;
    state.topLine = 0;
    TextChanged(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void SetSelection(HWND hwnd, int32_t start, int32_t end) {
    EditState& state = StateOf(hwnd);
    size_t size = state.text.size();
    // A negative value means the end of the text, so 0 and -1 select everything: anchor 0, caret
    // at size().
    size_t from = start < 0 ? size : std::min(static_cast<size_t>(start), size);
    size_t to = end < 0 ? size : std::min(static_cast<size_t>(end), size);
    // The first value becomes the anchor even when it is the larger; SelectionStart and
    // SelectionEnd sort the pair when it is used.
    state.anchor = from;
    state.caret = to;
    SelectionMoved(hwnd);
}

// ---- Keyboard and mouse -----------------------------------------------------

bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// Extending leaves the anchor behind: from 3, Shift+Right gives anchor 3 and caret 4, which
// selects [3, 4). Otherwise both meet and the selection is gone. `to` must already lie within the
// text.
void MoveCaret(HWND hwnd, size_t to, bool extend) {
    EditState& state = StateOf(hwnd);
    state.caret = to;
    if (!extend) state.anchor = to;
    SelectionMoved(hwnd);
}

void OnKeyDown(HWND hwnd, WPARAM key) {
    EditState& state = StateOf(hwnd);
    if (IsMultiLine(hwnd)) {
        if (key == VK_UP) OnVScroll(hwnd, SB_LINEUP, 0);
        else if (key == VK_DOWN) OnVScroll(hwnd, SB_LINEDOWN, 0);
        else if (key == VK_PRIOR) OnVScroll(hwnd, SB_PAGEUP, 0);
        else if (key == VK_NEXT) OnVScroll(hwnd, SB_PAGEDOWN, 0);
        // Multi-line edits have no caret to move, so the other keys do nothing.
        return;
    }
    bool extend = ShiftDown();
    switch (key) {
        case VK_LEFT:
            // Without Shift, an arrow first collapses the selection to its edge on that side
            // instead of moving one character on.
            if (!extend && state.anchor != state.caret) MoveCaret(hwnd, SelectionStart(state), false);
            else MoveCaret(hwnd, state.caret > 0 ? state.caret - 1 : 0, extend);
            break;
        case VK_RIGHT:
            if (!extend && state.anchor != state.caret) MoveCaret(hwnd, SelectionEnd(state), false);
            else MoveCaret(hwnd, std::min(state.caret + 1, state.text.size()), extend);
            break;
        case VK_HOME: MoveCaret(hwnd, 0, extend); break;
        case VK_END: MoveCaret(hwnd, state.text.size(), extend); break;
        case VK_DELETE:
            if (state.anchor == state.caret && state.caret < state.text.size()) state.anchor = state.caret + 1;
            ReplaceSelection(hwnd, "");
            break;
        default: break;
    }
}

void OnChar(HWND hwnd, WPARAM code) {
    // As an unsigned byte, an accented character such as 0xE9 stays above 0x20; a signed char
    // would make it negative and drop it below.
    BYTE ch = static_cast<BYTE>(code);
    // Tested before Backspace widens the selection, so a refused key leaves the selection alone.
    if (IsMultiLine(hwnd) || IsReadOnly(hwnd)) return;
    EditState& state = StateOf(hwnd);
    // Must come before the filter for control characters, as Backspace is 0x08 and would be
    // dropped there.
    if (ch == VK_BACK) {
        // Selects the character before the caret, so that ReplaceSelection can remove it like any
        // selection.
        if (state.anchor == state.caret && state.caret > 0) state.anchor = state.caret - 1;
        ReplaceSelection(hwnd, "");
        return;
    }
    if (ch < 0x20 || ch == 0x7F) return;  // control characters are not text
    ReplaceSelection(hwnd, std::string(1, static_cast<char>(ch)));
}

// The cast keeps the sign: while the mouse is captured, a point left of the window arrives as a
// negative x, for example 0xFFFB for -5.
int16_t MouseX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(lParam)); }
int16_t MouseY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(lParam)); }

void OnScrollBarPress(HWND hwnd, int16_t x, int16_t y) {
    EditState& state = StateOf(hwnd);
    VScrollBar layout = ScrollLayout(hwnd);
    ScrollPart part = HitVScroll(layout, x, y);
    if (part == ScrollPart::None) return;
    // Set before the scroll messages go out, so that a repaint they cause already shows the part
    // pressed.
    state.scrollPressed = part;
    // With the capture, the button release arrives here even when the mouse has left the window.
    SetCapture(hwnd);
    switch (part) {
        // Sent as a message rather than called directly, so the press takes the same path as a
        // WM_VSCROLL from outside.
        case ScrollPart::Up: SendMessage(hwnd, WM_VSCROLL, SB_LINEUP, 0); break;
        case ScrollPart::Down: SendMessage(hwnd, WM_VSCROLL, SB_LINEDOWN, 0); break;
        case ScrollPart::PageUp: SendMessage(hwnd, WM_VSCROLL, SB_PAGEUP, 0); break;
        case ScrollPart::PageDown: SendMessage(hwnd, WM_VSCROLL, SB_PAGEDOWN, 0); break;
        // The press itself does not scroll. Pressing at y 40 on a thumb whose top is 32 stores 8,
        // and the drag keeps that distance.
        case ScrollPart::Thumb: state.thumbGrab = static_cast<int16_t>(y - layout.thumb.top); break;
        case ScrollPart::None: break;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

void OnMouseDown(HWND hwnd, LPARAM lParam) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    // SetFocus runs handlers of other windows, which may destroy this one; going on would make
    // StateOf create a fresh entry for a dead window.
    if (!IsWindow(hwnd)) return;
    int16_t x = MouseX(lParam);
    int16_t y = MouseY(lParam);
    if (HasScrollBar(hwnd) && x >= ScrollBarArea(hwnd).left) {
        OnScrollBarPress(hwnd, x, y);
        return;
    }
    if (IsMultiLine(hwnd)) return;
    EditState& state = StateOf(hwnd);
    state.selecting = true;
    SetCapture(hwnd);
    // Without Shift this also sets the anchor, from which the drag in OnMouseMove then extends.
    MoveCaret(hwnd, IndexAtX(hwnd, x), ShiftDown());
}

void OnMouseMove(HWND hwnd, LPARAM lParam) {
    EditState& state = StateOf(hwnd);
    if (state.selecting) {
        MoveCaret(hwnd, IndexAtX(hwnd, MouseX(lParam)), true);
    } else if (state.scrollPressed == ScrollPart::Thumb) {
        VScrollBar layout = ScrollLayout(hwnd);
        int16_t max;
        {
            EditDC measure(hwnd);
            max = MaxTopLine(hwnd, measure.dc());
        }
        // Taking off thumbGrab turns the mouse position back into the thumb's top edge, so the
        // thumb does not jump under the pointer.
        int16_t pos = VScrollPosFromThumb(layout, static_cast<int16_t>(MouseY(lParam) - state.thumbGrab), max);
        SendMessage(hwnd, WM_VSCROLL, SB_THUMBTRACK, MAKELPARAM(pos, 0));
    }
}

void OnMouseUp(HWND hwnd) {
    EditState& state = StateOf(hwnd);
    // The drag has already scrolled the text; this reports the final line to close it.
    if (state.scrollPressed == ScrollPart::Thumb)
        SendMessage(hwnd, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(state.topLine, 0));
    if (state.scrollPressed != ScrollPart::None) {
        // Cleared before the end message and the repaint, so the part is drawn released.
        state.scrollPressed = ScrollPart::None;
        SendMessage(hwnd, WM_VSCROLL, SB_ENDSCROLL, 0);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    state.selecting = false;
    // Released only if this window holds it, as a button release can arrive without a press here.
    if (GetCapture() == hwnd) ReleaseCapture();
}

// ---- Painting ---------------------------------------------------------------

void DrawRun(HDC dc, int16_t x, int16_t y, const std::string& text, size_t from, size_t to) {
    if (to > from) TextOut(dc, x, y, text.data() + from, static_cast<int16_t>(to - from));
}

void PaintSingleLine(HWND hwnd, HDC dc) {
    const EditState& state = StateOf(hwnd);
    int16_t top = SingleLineTop(hwnd, dc);
    int16_t height = LineHeight(dc);
    size_t selStart = SelectionStart(state);
    size_t selEnd = SelectionEnd(state);
    // Without the focus the highlight is hidden, but anchor and caret are kept and show again when
    // it returns.
    bool showSelection = state.focused && selStart != selEnd;
    COLORREF textColour = GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    SetTextColor(dc, textColour);
    if (!showSelection) {
        DrawRun(dc, TextX(dc, state, 0), top, state.text, 0, state.text.size());
    } else {
        DrawRun(dc, TextX(dc, state, 0), top, state.text, 0, selStart);
        int16_t left = TextX(dc, state, selStart);
        int16_t right = TextX(dc, state, selEnd);
        // The background mode is transparent, so the highlight has to be filled before the
        // selected text is drawn over it.
        FillSolid(dc, left, top, right, static_cast<int16_t>(top + height), GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        DrawRun(dc, left, top, state.text, selStart, selEnd);
        SetTextColor(dc, textColour);
        DrawRun(dc, right, top, state.text, selEnd, state.text.size());
    }
    // Drawn last, so the caret bar stays on top of both text and highlight.
    if (state.focused) {
        int16_t x = TextX(dc, state, state.caret);
        FillSolid(dc, x, top, static_cast<int16_t>(x + 1), static_cast<int16_t>(top + height),
                  GetSysColor(COLOR_WINDOWTEXT));
    }
}

void PaintMultiLine(HWND hwnd, HDC dc) {
    const EditState& state = StateOf(hwnd);
    const std::vector<TextLine>& lines = LinesOf(hwnd, dc);
    int16_t height = LineHeight(dc);
    int16_t visible = VisibleLines(hwnd, dc);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // One partly visible line more, as Windows shows it.
    for (int16_t i = 0; i <= visible; ++i) {
        // Counts from the top line; the check after it ends the loop when the text is shorter than
        // the window.
        size_t index = static_cast<size_t>(state.topLine + i);
        if (index >= lines.size()) break;
        int16_t y = static_cast<int16_t>(MARGIN_Y + i * height);
        DrawRun(dc, MARGIN_X, y, state.text, lines[index].start, lines[index].end);
    }
    if (HasScrollBar(hwnd)) {
        VScrollBar layout = LayOutVScroll(ScrollBarArea(hwnd), state.topLine, MaxTopLine(hwnd, dc));
        DrawVScroll(dc, layout, state.scrollPressed);
    }
}

void PaintEdit(HWND hwnd, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    // Fills the whole client area, because WM_ERASEBKGND reports the erasing as done without
    // painting.
    FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, ControlFontOrSystem(StateOf(hwnd).font));
    SetBkMode(dc, TRANSPARENT);
    if (IsMultiLine(hwnd)) PaintMultiLine(hwnd, dc);
    else PaintSingleLine(hwnd, dc);
    SelectObject(dc, oldFont);
}

LRESULT CopyText(HWND hwnd, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    // A size of 0 leaves no room even for the terminator, and size - 1 would wrap round.
    if (out == nullptr || size == 0) return 0;
    const std::string& text = StateOf(hwnd).text;
    // `size` includes the terminator: a buffer of 5 receives four characters of a longer text, and
    // the result is 4.
    size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
    text.copy(out, count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs before the switch, so WM_CREATE finds a fresh state even if the handle was used before.
    edits.Follow(hwnd, message);
    switch (message) {
        case WM_CREATE: {
            const CREATESTRUCT* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            StateOf(hwnd).text = create != nullptr && create->lpszName != nullptr ? create->lpszName : "";
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            PaintEdit(hwnd, dc);
            EndPaint(hwnd, &paint);
            return 0;
        }
        // The width may have changed, and with it the wrapping; the message still goes on to
        // DefWindowProc.
        case WM_SIZE: StateOf(hwnd).linesValid = false; break;
        case WM_SETTEXT: SetText(hwnd, reinterpret_cast<const char*>(lParam)); return TRUE;
        case WM_GETTEXT: return CopyText(hwnd, wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(StateOf(hwnd).text.size());
        case WM_SETFONT:
            StateOf(hwnd).font = static_cast<HFONT>(wParam);
            // Another font changes the widths, so the old line breaks no longer hold.
            StateOf(hwnd).linesValid = false;
            if (lParam != 0) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return StateOf(hwnd).font;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_GETDLGCODE:
            // Tab, Enter and Escape stay with the dialog, also for multi-line.
            return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        case WM_SETFOCUS:
            // Set before the notifications, so the parent's handlers see the edit as focused.
            StateOf(hwnd).focused = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            ControlGotFocus(hwnd);
            NotifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            StateOf(hwnd).focused = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN: OnKeyDown(hwnd, wParam); return 0;
        case WM_CHAR: OnChar(hwnd, wParam); return 0;
        case WM_LBUTTONDOWN:
        // A double click counts as another press, so fast clicking on a scroll arrow loses no
        // steps.
        case WM_LBUTTONDBLCLK: OnMouseDown(hwnd, lParam); return 0;
        case WM_MOUSEMOVE: OnMouseMove(hwnd, lParam); return 0;
        case WM_LBUTTONUP: OnMouseUp(hwnd); return 0;
        case WM_VSCROLL: OnVScroll(hwnd, wParam, lParam); return 0;
        case EM_GETSEL: {
            const EditState& state = StateOf(hwnd);
            return MAKELONG(SelectionStart(state), SelectionEnd(state));
        }
        case EM_SETSEL:
            // The casts sign-extend each word, so 0xFFFF becomes -1, which SetSelection reads as
            // the end of the text.
            SetSelection(hwnd, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
            return 0;
        // 0 asks for the largest limit, here 0xFFFF, not for an edit that takes nothing.
        case EM_LIMITTEXT: StateOf(hwnd).limit = wParam != 0 ? wParam : 0xFFFF; return 0;
        case EM_GETFIRSTVISIBLELINE: return IsMultiLine(hwnd) ? StateOf(hwnd).topLine : 0;
        case EM_GETLINECOUNT: {
            if (!IsMultiLine(hwnd)) return 1;
            EditDC measure(hwnd);
            // Counts wrapped lines, not line breaks, and wraps the text first if the layout is out
            // of date.
            return static_cast<LRESULT>(LinesOf(hwnd, measure.dc()).size());
        }
        default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Has to run before the first "EDIT" window is created, since it ties the class name to EditProc.
void RegisterEditClass() { RegisterSystemClass("EDIT", EditProc); }
