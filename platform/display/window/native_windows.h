// Inside the window display: one borderless native window for each visible
// top-level window of the layer, of its full size and at its place, showing
// its picture (caption and frame included, as the layer draws them).
#pragma once

#include <vector>

#include "platform/display/display.h"
#include "platform/display/window/sdl_library.h"

struct NativeWindow {
    HWND hwnd = 0;
    SDL_Window* window = nullptr;
    uint32_t id = 0;  // SDL's window id, as events name it
    // Where the native window is, as far as the layer knows.
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    // What was last shown, to change only what changed (the surface is
    // USER's and only compared, never read, outside SyncNativeWindows).
    const Surface* surface = nullptr;
    uint32_t generation = 0;
    std::string title;
    const BYTE* icon = nullptr;
    bool topmost = false;
    HWND owner = 0;
    RECT caption = {0, 0, 0, 0};  // read by the hit test
};

// Brings the native windows in line with the layer's: creates, moves,
// resizes, retitles, restacks and repaints what changed, and destroys the
// ones whose window is gone or hidden.
void SyncNativeWindows(const SdlCalls& sdl, const std::vector<TopLevelPicture>& windows);
// The native window of an SDL window id, or nullptr.
NativeWindow* NativeWindowOfId(uint32_t id);
// The desktop gave a native window the keyboard.
void NativeWindowFocused(const SdlCalls& sdl, const NativeWindow* native);
// Shows a native window's picture again (after the desktop exposed it).
void RepaintNativeWindow(const SdlCalls& sdl, NativeWindow* native);
