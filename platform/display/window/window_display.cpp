// The window display: the layer's top-level windows in native windows of
// the desktop (X11 or Wayland) through SDL2, loaded when it opens.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display/drivers.h"
#include "platform/display/window/native_input.h"
#include "platform/display/window/native_windows.h"
#include "platform/display/window/sdl_library.h"
#include "platform/display/window/window_scale.h"
#include "platform/display/window/x11_errors.h"
#include "platform/kernel/stop_signals.h"

namespace {

const SdlCalls* sdl = nullptr;
SDL_Cursor* arrow = nullptr;

using Clock = std::chrono::steady_clock;
// Looking for input costs a round trip to the desktop; a program that polls
// in a tight loop (the extraction) looks at most this often.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(4);
Clock::time_point lastPoll;
// How long a wait for the desktop lasts before it looks for a stop signal.
constexpr int STOP_CHECK_MS = 50;

bool Open() {
    std::string why;
    sdl = LoadSdl(&why);
    if (sdl == nullptr) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    // The layer draws its own windows and decides itself when to close.
    sdl->SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    sdl->SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    sdl->SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The windows' pictures go to the desktop as they are (shared memory
    // images on X11). A window surface through a renderer would load
    // OpenGL first, and without a graphics card a software OpenGL that
    // spends several times the rest of the start-up and keeps threads
    // busy beside the extraction.
    sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL's own SIGINT and SIGTERM handlers would only post a quit event;
    // the start-up's handlers make them close the program's windows.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl->Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "the desktop's display cannot be opened: %s\n", sdl->GetError());
        return false;
    }
    // SDL falls back on drivers that show nothing to anybody; a window is
    // for a desktop.
    const char* driver = sdl->GetCurrentVideoDriver();
    if (driver == nullptr || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
        std::fprintf(stderr,
                     "no desktop display (X11 or Wayland) to show windows on: set DISPLAY or WAYLAND_DISPLAY\n");
        sdl->Quit();
        return false;
    }
    if (std::strcmp(driver, "x11") == 0) PassOverX11Errors();
    sdl->StartTextInput();
    arrow = sdl->CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return true;
}

// The layer's screen: the desktop's divided by the window scale, and its
// dots per inch too (a 192 dpi desktop shown at 2 is a 96 dpi screen).
DisplayMetrics Metrics() {
    int width = 800, height = 600;
    SDL_Rect bounds;
    if (sdl->GetDisplayBounds(0, &bounds) == 0 && bounds.w >= 64 && bounds.h >= 64) {
        width = std::min(bounds.w, 8192);
        height = std::min(bounds.h, 8192);
    }
    float vertical = 0;
    if (sdl->GetDisplayDPI(0, nullptr, nullptr, &vertical) != 0 || vertical < 48 || vertical > 960) vertical = 0;
    const char* driver = sdl->GetCurrentVideoDriver();
    const int desktopDpi = DesktopDpi(driver != nullptr && std::strcmp(driver, "x11") == 0, vertical);
    windowScale = ChooseWindowScale(desktopDpi, width, height);
    DisplayMetrics metrics = {static_cast<int16_t>(width / windowScale), static_cast<int16_t>(height / windowScale),
                              96};
    // Unscaled, the layer takes SDL's figure as it always did.
    const int dpi = windowScale > 1 ? desktopDpi / windowScale : static_cast<int>(std::lround(vertical));
    if (dpi >= 48 && dpi <= 480) metrics.dpi = static_cast<int16_t>(dpi);
    return metrics;
}

void Present(const std::vector<TopLevelPicture>& windows) { SyncNativeWindows(*sdl, windows); }

bool Poll(bool wait, std::vector<DisplayEvent>* events) {
    const Clock::time_point now = Clock::now();
    if (!wait && now - lastPoll < POLL_INTERVAL) return false;
    lastPoll = now;
    SDL_Event event;
    const int stopsBefore = StopSignalCount();
    for (;;) {
        while (sdl->PollEvent(&event) != 0) TranslateNativeEvent(*sdl, event, events);
        if (!events->empty() || !wait) return !events->empty();
        // A stop signal does not wake SDL's wait: USER must see it soon.
        if (StopSignalCount() != stopsBefore) return false;
        // Nothing the layer wants yet: sleep until the desktop has more.
        if (sdl->WaitEventTimeout(&event, STOP_CHECK_MS) != 0) TranslateNativeEvent(*sdl, event, events);
    }
}

void SetCursor(DisplayCursor cursor) {
    if (cursor == DisplayCursor::Hidden) {
        sdl->ShowCursor(SDL_DISABLE);
        return;
    }
    if (arrow != nullptr) sdl->SetCursor(arrow);
    sdl->ShowCursor(SDL_ENABLE);
}

}  // namespace

extern const DisplayDriver windowDisplay = {"window", Open, Metrics, Present, Poll, SetCursor};
