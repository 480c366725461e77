// The windows on the display: the pictures of the visible top-level windows,
// handed to the display when they changed, and the screen as one picture
// for snapshots.
#include <chrono>

#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/screen_device.h"
#include "platform/user/layer.h"
#include "platform/user/window.h"

namespace {

using Clock = std::chrono::steady_clock;

// While the program is busy (it looks for messages without waiting), 25
// pictures a second show its progress smoothly: each one costs the desktop
// a round trip, which more often slows a busy run down. A program that waits
// for the user is shown at once.
constexpr auto PRESENT_INTERVAL = std::chrono::milliseconds(40);

struct Presented {
    bool any = false;
    Clock::time_point at;
    std::vector<TopLevelPicture> windows;
};
Presented presented;

bool SamePicture(const TopLevelPicture& a, const TopLevelPicture& b) {
    return a.hwnd == b.hwnd && a.surface == b.surface && a.x == b.x && a.y == b.y && a.generation == b.generation &&
           a.surface->width == b.surface->width && a.surface->height == b.surface->height && a.title == b.title &&
           a.icon == b.icon && a.topmost == b.topmost && a.active == b.active && a.owner == b.owner;
}

bool SameScreen(const std::vector<TopLevelPicture>& a, const std::vector<TopLevelPicture>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SamePicture(a[i], b[i])) return false;
    }
    return true;
}

const BYTE* ClassIconPicture(const Window* w) {
    if (w->windowClass == nullptr || w->windowClass->icon == 0) return nullptr;
    return GdiIconPicture(w->windowClass->icon);
}

bool PresentDueAt(Clock::time_point now) { return !presented.any || now - presented.at >= PRESENT_INTERVAL; }

}  // namespace

int16_t ScreenWidth() {
    Display();
    return GdiScreenWidth();
}

int16_t ScreenHeight() {
    Display();
    return GdiScreenHeight();
}

std::vector<TopLevelPicture> UserTopLevelPictures() {
    std::vector<TopLevelPicture> pictures;
    for (HWND h : TopLevelOrder()) {
        Window* w = FindWindowEntry(h);
        if (w == nullptr || (w->style & WS_VISIBLE) == 0 || w->surface == nullptr) continue;
        TopLevelPicture picture;
        picture.surface = w->surface.get();
        picture.x = w->rect.left;
        picture.y = w->rect.top;
        picture.hwnd = h;
        picture.generation = w->surfaceGeneration;
        picture.title = w->text;
        picture.icon = ClassIconPicture(w);
        picture.topmost = w->topmost;
        picture.active = h == GetActiveWindow();
        picture.owner = w->owner;
        picture.caption = CaptionDragRect(w);
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

bool PresentDue() { return PresentDueAt(Clock::now()); }

void PresentScreen(bool settle) {
    const Clock::time_point now = Clock::now();
    if (!settle && !PresentDueAt(now)) return;
    std::vector<TopLevelPicture> windows = UserTopLevelPictures();
    if (presented.any && SameScreen(windows, presented.windows)) return;
    Display().present(windows);
    presented.any = true;
    presented.at = now;
    presented.windows = std::move(windows);
}

void ComposeScreen(Surface* screen) {
    ComposePictures(UserTopLevelPictures(), ScreenWidth(), ScreenHeight(), GdiPixelOf(GetSysColor(COLOR_BACKGROUND)),
                    screen);
}

bool SaveScreenSnapshot(const char* path) {
    PaintPendingWindows();
    Surface screen;
    ComposeScreen(&screen);
    return SavePng(screen, path);
}

void UserForgetPresented() { presented = Presented(); }
