// Mouse, keyboard, text and window manager events of the native windows,
// in screen coordinates and the layer's terms.
#include "platform/display/window/native_input.h"

#include <string_view>

#include "platform/display/window/keys.h"
#include "platform/display/window/native_windows.h"
#include "platform/display/window/window_scale.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/virtual_keys.h"

namespace {

// The last key pressed, to drop the text SDL sends for it when USER makes
// that character from the key itself.
WORD lastKey = 0;
bool lastKeyShifted = false;

DisplayEvent Make(DisplayEvent::Kind kind, const NativeWindow* native) {
    DisplayEvent e;
    e.kind = kind;
    e.hwnd = native != nullptr ? native->hwnd : 0;
    return e;
}

// A point of a native window as a screen point of the layer (the desktop's
// pixels are the layer's enlarged by the window scale).
void Place(DisplayEvent* e, const NativeWindow* native, int x, int y) {
    e->x = static_cast<int16_t>(native->x + x / windowScale);
    e->y = static_cast<int16_t>(native->y + y / windowScale);
}

void MouseButton(const SdlCalls& sdl, const SDL_MouseButtonEvent& button, std::vector<DisplayEvent>* events) {
    const NativeWindow* native = NativeWindowOfId(button.windowID);
    if (native == nullptr || button.button != SDL_BUTTON_LEFT) return;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // While the button is held the window keeps the mouse, also outside it.
    sdl.CaptureMouse(down ? SDL_TRUE : SDL_FALSE);
    DisplayEvent e = Make(DisplayEvent::Kind::Button, native);
    e.down = down;
    Place(&e, native, button.x, button.y);
    events->push_back(e);
}

void MouseMotion(const SDL_MouseMotionEvent& motion, std::vector<DisplayEvent>* events) {
    const NativeWindow* native = NativeWindowOfId(motion.windowID);
    if (native == nullptr) return;
    DisplayEvent e = Make(DisplayEvent::Kind::Move, native);
    Place(&e, native, motion.x, motion.y);
    events->push_back(e);
}

void Key(const SDL_KeyboardEvent& key, std::vector<DisplayEvent>* events) {
    const WORD virtualKey = VirtualKeyOf(key.keysym.sym);
    const bool down = key.type == SDL_KEYDOWN;
    if (down) {
        lastKey = virtualKey;
        lastKeyShifted = (key.keysym.mod & KMOD_SHIFT) != 0;
    }
    if (virtualKey == 0) return;
    DisplayEvent e = Make(DisplayEvent::Kind::Key, nullptr);
    e.key = virtualKey;
    e.down = down;
    events->push_back(e);
}

// Typed text, in UTF-8: each character the layer has in Windows-1252 and
// does not already make from the key just pressed.
void Text(const char* text, std::vector<DisplayEvent>* events) {
    const std::string_view utf8(text);
    size_t pos = 0;
    char32_t ch = 0;
    while (pos < utf8.size() && DecodeUtf8(utf8, &pos, &ch)) {
        const int ansi = UnicodeToAnsi(ch);
        if (ansi <= 0) continue;
        if (ansi == CharacterOfKey(lastKey, lastKeyShifted)) continue;
        // A letter typed with Caps Lock comes in the other case.
        if (lastKey >= 'A' && lastKey <= 'Z' && (ansi | 0x20) == (lastKey | 0x20)) continue;
        DisplayEvent e = Make(DisplayEvent::Kind::Char, nullptr);
        e.key = static_cast<WORD>(ansi);
        events->push_back(e);
    }
}

void WindowEvent(const SdlCalls& sdl, const SDL_WindowEvent& window, std::vector<DisplayEvent>* events) {
    NativeWindow* native = NativeWindowOfId(window.windowID);
    if (native == nullptr) return;
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE: events->push_back(Make(DisplayEvent::Kind::Close, native)); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            NativeWindowFocused(sdl, native);
            events->push_back(Make(DisplayEvent::Kind::Activated, native));
            break;
        case SDL_WINDOWEVENT_EXPOSED: RepaintNativeWindow(sdl, native); break;
        case SDL_WINDOWEVENT_MOVED: {
            const int x = window.data1 / windowScale, y = window.data2 / windowScale;
            if (x == native->x && y == native->y) break;
            native->x = static_cast<int16_t>(x);
            native->y = static_cast<int16_t>(y);
            DisplayEvent e = Make(DisplayEvent::Kind::Moved, native);
            e.x = native->x;
            e.y = native->y;
            events->push_back(e);
            break;
        }
        default: break;
    }
}

}  // namespace

void TranslateNativeEvent(const SdlCalls& sdl, const SDL_Event& event, std::vector<DisplayEvent>* events) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: MouseButton(sdl, event.button, events); break;
        case SDL_MOUSEMOTION: MouseMotion(event.motion, events); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: Key(event.key, events); break;
        case SDL_TEXTINPUT: Text(event.text.text, events); break;
        case SDL_WINDOWEVENT: WindowEvent(sdl, event.window, events); break;
        default: break;
    }
}
