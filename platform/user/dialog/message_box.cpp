// MessageBox: a modal box in the Windows 3.1 look, built from a dialog
// window: the system icon of the style, the text wrapped in the system
// font, and a row of push buttons labelled in French, as the program's
// interface is French. The box is sized to its text and centred on the
// screen.
//
// Modality: the owner's top-level window is disabled while the box is up;
// MB_TASKMODAL and MB_SYSTEMMODAL disable every top-level window of the
// program (a system-modal box also stays above all others). Enter presses
// the default button (MB_DEFBUTTONn), Escape answers IDCANCEL when there
// is a Cancel button and IDOK for a box with OK alone.
//
// Trace: `messagebox "CAPTION" "TEXT" 0xSSSS` when it opens (the style in
// four hexadecimal digits) and `answer NAME` when it returns.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/trace.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/layer.h"
#include "platform/user/user.h"

namespace {

// `text` points at string literals, so the buttons can be copied freely. `id` is also the value
// MessageBox returns when the button is pressed.
struct BoxButton {
    int16_t id;
    const char* text;
};

constexpr int16_t MARGIN = 16;
constexpr int16_t ICON_GAP = 16;
constexpr int16_t BUTTON_GAP = 12;
constexpr int16_t MIN_BUTTON_WIDTH = 72;

// The buttons of a box from left to right. CreateBox picks the default button by its index here,
// and MessageBoxProc accepts only these ids. The list is never empty, which the `size() - 1` in
// CreateBox relies on.
std::vector<BoxButton> ButtonsOf(UINT style) {
    switch (style & 0x0F) {
        case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Annuler"}};
        case MB_ABORTRETRYIGNORE:
            // The literal is split after \xE9 because a hexadecimal escape takes every hex digit
            // that follows, and the "e" of "essayer" would be read as one.
            return {{IDABORT, "Abandonner"},
                    {IDRETRY,
                     "R\xE9"
                     "essayer"},
                    {IDIGNORE, "Ignorer"}};
        case MB_YESNOCANCEL: return {{IDYES, "Oui"}, {IDNO, "Non"}, {IDCANCEL, "Annuler"}};
        case MB_YESNO: return {{IDYES, "Oui"}, {IDNO, "Non"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY,
                     "R\xE9"
                     "essayer"},
                    {IDCANCEL, "Annuler"}};
        default: return {{IDOK, "OK"}};
    }
}

LPCSTR IconOf(UINT style) {
    switch (style & 0xF0) {
        case MB_ICONHAND: return IDI_HAND;
        case MB_ICONQUESTION: return IDI_QUESTION;
        case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
        case MB_ICONASTERISK: return IDI_ASTERISK;
        default: return nullptr;
    }
}

// "none" covers the answers that are no button, such as the 0 of a box that could not be created
// or whose loop ended on a quit message.
const char* AnswerName(int16_t id) {
    switch (id) {
        case IDOK: return "ok";
        case IDCANCEL: return "cancel";
        case IDABORT: return "abort";
        case IDRETRY: return "retry";
        case IDIGNORE: return "ignore";
        case IDYES: return "yes";
        case IDNO: return "no";
        default: return "none";
    }
}

// The style of each box that is up, for its dialog procedure.
std::map<HWND, UINT> boxStyles;

// Called by the dialog class ahead of its default handling; FALSE passes the message on to it.
// Button presses, Enter, Escape and WM_CLOSE all arrive here as WM_COMMAND. EndDialog only marks
// the state as ended, and RunModalDialog destroys the window afterwards.
BOOL MessageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) return FALSE;
    UINT style = boxStyles[hwnd];
    int16_t id = static_cast<int16_t>(wParam);
    for (const BoxButton& button : ButtonsOf(style)) {
        if (button.id == id) {
            EndDialog(hwnd, id);
            return TRUE;
        }
    }
    // Escape (or Close) on a box with OK alone answers OK.
    if (id == IDCANCEL && (style & 0x0F) == MB_OK) EndDialog(hwnd, IDOK);
    // Other ids are swallowed: Escape on a Yes/No box sends IDCANCEL, which matches no button, and
    // the box stays up.
    return TRUE;
}

// Sizes and positions in pixels, relative to the client area of the box.
struct BoxLayout {
    std::vector<std::string> lines;
    int16_t lineHeight = 0;
    int16_t textWidth = 0;
    int16_t buttonWidth = 0;
    int16_t buttonHeight = 0;
    int16_t clientWidth = 0;
    int16_t clientHeight = 0;
    int16_t textX = 0;
    int16_t textY = 0;
    int16_t buttonsY = 0;
};

// Measures everything before a window exists, in a memory DC with the system font selected. The
// old font goes back in before the DC is deleted.
BoxLayout LayOut(const std::string& text, const std::string& caption, const std::vector<BoxButton>& buttons,
                 bool hasIcon) {
    BoxLayout layout;
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    layout.lineHeight = LineHeight(dc);
    int16_t iconSize = hasIcon ? GetSystemMetrics(SM_CXICON) : 0;
    // On a screen 640 wide with a 32 pixel icon this is 400 - 32 - 32 = 336. The floor of 80 keeps
    // some width for the text on a very narrow screen.
    int16_t maxText = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN) * 5 / 8 - 2 * MARGIN - iconSize);
    if (maxText < 80) maxText = 80;
    for (const TextLine& line : WrapText(dc, text, maxText, false)) {
        layout.lines.push_back(text.substr(line.start, line.end - line.start));
        layout.textWidth = std::max(layout.textWidth,
                                    TextWidth(dc, layout.lines.back().data(), layout.lines.back().size()));
    }
    // All buttons share one width, that of the widest label plus 24, but at least 72: a 60 pixel
    // label gives 84.
    layout.buttonWidth = MIN_BUTTON_WIDTH;
    for (const BoxButton& button : buttons)
        layout.buttonWidth = std::max<int16_t>(layout.buttonWidth,
                                               static_cast<int16_t>(TextWidth(dc, button.text, strlen(button.text)) +
                                                                    24));
    layout.buttonHeight = static_cast<int16_t>(layout.lineHeight + 10);
    int16_t captionWidth = static_cast<int16_t>(TextWidth(dc, caption.data(), caption.size()) + 2 * MARGIN);
    SelectObject(dc, old);
    DeleteDC(dc);

    int16_t textHeight = static_cast<int16_t>(layout.lines.size() * layout.lineHeight);
    // The row is as high as the taller of icon and text, and the text is centred in it. One 16
    // pixel line beside a 32 pixel icon starts at 16 + (32 - 16) / 2 = 24.
    int16_t contentHeight = std::max(textHeight, iconSize);
    layout.textX = static_cast<int16_t>(MARGIN + (hasIcon ? iconSize + ICON_GAP : 0));
    layout.textY = static_cast<int16_t>(MARGIN + (contentHeight - textHeight) / 2);
    int16_t count = static_cast<int16_t>(buttons.size());
    int16_t rowWidth = static_cast<int16_t>(count * layout.buttonWidth + (count - 1) * BUTTON_GAP);
    // The widest of text row, button row and caption decides. The casts are needed because the
    // sums are int and the list given to std::max must have a single type.
    layout.clientWidth = std::max({static_cast<int16_t>(layout.textX + layout.textWidth + MARGIN),
                                   static_cast<int16_t>(rowWidth + 2 * MARGIN), captionWidth});
    layout.buttonsY = static_cast<int16_t>(MARGIN + contentHeight + MARGIN);
    layout.clientHeight = static_cast<int16_t>(layout.buttonsY + layout.buttonHeight + 12);
    return layout;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    return joined;
}

// Builds the box hidden and returns it, or 0 when the window cannot be made; MessageBox shows it.
// Controls are added in the order icon, text, buttons, which is also the tab order, though only
// the buttons are tab stops.
HWND CreateBox(const std::string& text, const std::string& caption, UINT style, HWND owner) {
    std::vector<BoxButton> buttons = ButtonsOf(style);
    LPCSTR iconName = IconOf(style);
    HICON icon = iconName != nullptr ? LoadIcon(0, iconName) : 0;
    // Tests the loaded icon, not the style, so no room is kept for an icon that failed to load.
    BoxLayout layout = LayOut(text, caption, buttons, icon != 0);

    // `font` stays 0, so AddDialogControl sends the controls no WM_SETFONT.
    auto state = std::make_shared<DialogState>();
    state->proc = MessageBoxProc;
    DWORD windowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    HWND box = CreateDialogWindow(state, windowStyle, caption.c_str(), 0, 0, layout.clientWidth, layout.clientHeight,
                                  owner, 0);
    if (box == 0) return 0;
    boxStyles[box] = style;
    RECT frame;
    GetWindowRect(box, &frame);
    // Centred only now, because CreateDialogWindow has grown the window by its frame and caption.
    // A frame 300 wide on a 640 screen goes to x = 170.
    int16_t x = static_cast<int16_t>((GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
    int16_t y = static_cast<int16_t>((GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2);
    HWND insertAfter = (style & MB_SYSTEMMODAL) ? HWND_TOPMOST : HWND_TOP;
    // SWP_NOSIZE makes the two zero sizes ignored, and activation is left to the later ShowWindow.
    SetWindowPos(box, insertAfter, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);

    if (icon != 0) {
        int16_t size = GetSystemMetrics(SM_CXICON);
        HWND iconStatic = AddDialogControl(box, "STATIC", "", WS_VISIBLE | SS_ICON, MARGIN, MARGIN, size, size, -1, 0);
        SendMessage(iconStatic, STM_SETICON, icon, 0);
    }
    // The text goes in already broken into lines, so it wraps exactly as
    // it was measured.
    std::string shown = JoinLines(layout.lines);
    // SS_NOPREFIX shows an ampersand in the message as it is instead of underlining the next
    // letter. The id -1 keeps the static controls apart from the button ids.
    AddDialogControl(box, "STATIC", shown.c_str(), WS_VISIBLE | SS_LEFT | SS_NOPREFIX, layout.textX, layout.textY,
                     static_cast<int16_t>(layout.textWidth + 1),
                     static_cast<int16_t>(layout.lines.size() * layout.lineHeight), -1, 0);
    // The MB_DEFBUTTON bits hold a zero-based index, limited to the last button: MB_DEFBUTTON3 on
    // a Yes/No box gives min(2, 1) = 1, "Non".
    size_t defaultIndex = std::min<size_t>((style & 0x0F00) >> 8, buttons.size() - 1);
    int16_t count = static_cast<int16_t>(buttons.size());
    int16_t rowWidth = static_cast<int16_t>(count * layout.buttonWidth + (count - 1) * BUTTON_GAP);
    // Two 72 pixel buttons make a row of 156; in a client area 300 wide they start at 72 and 156.
    int16_t buttonX = static_cast<int16_t>((layout.clientWidth - rowWidth) / 2);
    HWND defaultButton = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD buttonStyle = WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = AddDialogControl(box, "BUTTON", buttons[i].text, buttonStyle, buttonX, layout.buttonsY,
                                       layout.buttonWidth, layout.buttonHeight, buttons[i].id, 0);
        if (i == defaultIndex) defaultButton = button;
        buttonX = static_cast<int16_t>(buttonX + layout.buttonWidth + BUTTON_GAP);
    }
    state->defaultId = buttons[defaultIndex].id;
    // Set in advance so that the focus goes to the default button; without it RestoreFocus would
    // fall back on the first tab stop.
    state->focus = defaultButton;
    return box;
}

}  // namespace

// Returns the id of the button pressed, or 0 when the box could not be created or a quit message
// ended its loop.
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    std::string shownText = text != nullptr ? text : "";
    std::string shownCaption = caption != nullptr ? caption : "Erreur";
    if (TraceEnabled()) {
        char styleText[16];
        wsprintf(styleText, "0x%04X", style);
        TraceLine("messagebox " + TraceQuote(shownCaption) + " " + TraceQuote(shownText) + " " + styleText);
    }
    int16_t answer = 0;
    HWND box = CreateBox(shownText, shownCaption, style, owner);
    if (box != 0) {
        std::vector<HWND> disable;
        HWND ownerTop = TopLevelWindowOf(owner);
        // The list may hold the box itself and the owner twice. RunModalDialog skips the dialog
        // and any window already disabled, so each window is disabled and enabled again once.
        if (style & (MB_TASKMODAL | MB_SYSTEMMODAL)) disable = UserTopLevelWindows();
        if (ownerTop != 0) disable.push_back(ownerTop);
        // Shown before the focus is set; RunModalDialog then finds the box visible and does not
        // show it again.
        ShowWindow(box, SW_SHOW);
        std::shared_ptr<DialogState> state = FindDialog(box);
        if (state && state->focus != 0) SetFocus(state->focus);
        answer = RunModalDialog(box, disable, ownerTop);
        // The window is gone by now, so its entry must go too, or a later window with the same
        // handle would find a stale style.
        boxStyles.erase(box);
    }
    if (TraceEnabled()) TraceLine(std::string("answer ") + AnswerName(answer));
    return answer;
}
