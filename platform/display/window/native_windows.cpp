// The native windows of the window display.
#include "platform/display/window/native_windows.h"

#include <algorithm>
#include <memory>

#include "platform/display/window/window_scale.h"
#include "platform/gdi/icon.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

std::vector<std::unique_ptr<NativeWindow>> natives;
// The layer's active window, the window the desktop gave the keyboard,
// and the one last asked for.
HWND active = 0;
HWND focused = 0;
HWND focusAsked = 0;

// Pressing the caption bar drags the native window; everything else, the
// frame included, is the layer's (the window is never resized by its border).
SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* point, void* data) {
    const NativeWindow* native = static_cast<const NativeWindow*>(data);
    const RECT& c = native->caption;
    const SDL_Point layer = {point->x / windowScale, point->y / windowScale};
    point = &layer;
    if (point->x >= c.left && point->x < c.right && point->y >= c.top && point->y < c.bottom) {
        return SDL_HITTEST_DRAGGABLE;
    }
    return SDL_HITTEST_NORMAL;
}

// The picture enlarged by the window scale: each pixel a square.
const std::vector<uint32_t>& Enlarged(const Surface& picture) {
    static std::vector<uint32_t> enlarged;
    const int scale = windowScale;
    const size_t width = static_cast<size_t>(picture.width) * scale;
    enlarged.resize(width * picture.height * scale);
    uint32_t* out = enlarged.data();
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
        uint32_t* first = out;
        for (int x = 0; x < picture.width; ++x) out = std::fill_n(out, scale, row[x]);
        for (int copy = 1; copy < scale; ++copy) out = std::copy(first, first + width, out);
    }
    return enlarged;
}

void CopyPicture(const SdlCalls& sdl, NativeWindow* native, const Surface& picture) {
    SDL_Surface* target = sdl.GetWindowSurface(native->window);
    if (target == nullptr) return;
    const int scale = windowScale;
    const uint32_t* pixels = scale == 1 ? picture.pixels.data() : Enlarged(picture).data();
    const int pitch = picture.width * scale * static_cast<int>(sizeof(uint32_t));
    const int width = std::min<int>(picture.width * scale, target->w);
    const int height = std::min<int>(picture.height * scale, target->h);
    if (width <= 0 || height <= 0) return;
    if (SDL_MUSTLOCK(target) && sdl.LockSurface(target) != 0) return;
    sdl.ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, pixels, pitch, target->format->format, target->pixels,
                      target->pitch);
    if (SDL_MUSTLOCK(target)) sdl.UnlockSurface(target);
    sdl.UpdateWindowSurface(native->window);
}

// The class icon as the native window's icon: the palette picture with its
// transparent pixels see-through.
void SetIcon(const SdlCalls& sdl, NativeWindow* native, const BYTE* picture) {
    native->icon = picture;
    if (picture == nullptr) return;
    const int width = picture[0], height = picture[1];
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < argb.size(); ++i) {
        const BYTE index = picture[ICON_PICTURE_HEADER + i];
        if (index > 15) continue;
        const COLORREF colour = IconPaletteColour(index);
        argb[i] = 0xFF000000u | (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) |
                  GetBValue(colour);
    }
    SDL_Surface* icon = sdl.CreateRGBSurfaceWithFormatFrom(argb.data(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    sdl.SetWindowIcon(native->window, icon);
    sdl.FreeSurface(icon);
}

NativeWindow* Find(HWND hwnd) {
    for (auto& native : natives) {
        if (native->hwnd == hwnd) return native.get();
    }
    return nullptr;
}

NativeWindow* Create(const SdlCalls& sdl, const TopLevelPicture& picture) {
    auto native = std::make_unique<NativeWindow>();
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (picture.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int scale = windowScale;
    native->window = sdl.CreateWindow(AnsiToUtf8(picture.title).c_str(), picture.x * scale, picture.y * scale,
                                      picture.surface->width * scale, picture.surface->height * scale, flags);
    if (native->window == nullptr) return nullptr;
    native->hwnd = picture.hwnd;
    native->id = sdl.GetWindowID(native->window);
    native->x = picture.x;
    native->y = picture.y;
    native->width = picture.surface->width;
    native->height = picture.surface->height;
    native->title = picture.title;
    native->topmost = picture.topmost;
    native->caption = picture.caption;
    sdl.SetWindowHitTest(native->window, HitTest, native.get());
    SetIcon(sdl, native.get(), picture.icon);
    natives.push_back(std::move(native));
    return natives.back().get();
}

void Update(const SdlCalls& sdl, NativeWindow* native, const TopLevelPicture& picture) {
    const int16_t width = picture.surface->width, height = picture.surface->height;
    if (width != native->width || height != native->height) {
        sdl.SetWindowSize(native->window, width * windowScale, height * windowScale);
        native->width = width;
        native->height = height;
        native->surface = nullptr;  // repaint the resized window
    }
    if (picture.x != native->x || picture.y != native->y) {
        sdl.SetWindowPosition(native->window, picture.x * windowScale, picture.y * windowScale);
        native->x = picture.x;
        native->y = picture.y;
    }
    if (picture.title != native->title) {
        sdl.SetWindowTitle(native->window, AnsiToUtf8(picture.title).c_str());
        native->title = picture.title;
    }
    if (picture.topmost != native->topmost) {
        sdl.SetWindowAlwaysOnTop(native->window, picture.topmost ? SDL_TRUE : SDL_FALSE);
        native->topmost = picture.topmost;
    }
    if (picture.icon != native->icon) SetIcon(sdl, native, picture.icon);
    native->caption = picture.caption;
}

// A window the layer shows above its owner stays above it on the desktop too.
void KeepAboveOwner(const SdlCalls& sdl, NativeWindow* native, HWND owner) {
    if (owner == native->owner) return;
    native->owner = owner;
    NativeWindow* ownerWindow = Find(owner);
    if (ownerWindow != nullptr) sdl.SetWindowModalFor(native->window, ownerWindow->window);
}

void Destroy(const SdlCalls& sdl, std::unique_ptr<NativeWindow>& native) {
    sdl.DestroyWindow(native->window);
    native.reset();
}

// The layer's active window goes on top and takes the keyboard, once for
// each time the desktop's choice differs (a click on a window that waits
// for its modal box gives the keyboard back to the box). Only that window:
// raising every one would hand the keyboard around and come back as
// activations.
void FocusActiveWindow(const SdlCalls& sdl) {
    NativeWindow* native = Find(active);
    if (native == nullptr || active == focused || active == focusAsked) return;
    sdl.RaiseWindow(native->window);
    sdl.SetWindowInputFocus(native->window);
    focusAsked = active;
}

}  // namespace

void SyncNativeWindows(const SdlCalls& sdl, const std::vector<TopLevelPicture>& windows) {
    for (auto& native : natives) {
        const bool shown = std::any_of(windows.begin(), windows.end(),
                                       [&](const TopLevelPicture& w) { return w.hwnd == native->hwnd; });
        if (!shown) Destroy(sdl, native);
    }
    natives.erase(std::remove(natives.begin(), natives.end(), nullptr), natives.end());

    std::vector<NativeWindow*> created;
    for (const TopLevelPicture& picture : windows) {
        NativeWindow* native = Find(picture.hwnd);
        const bool isNew = native == nullptr;
        if (isNew) {
            native = Create(sdl, picture);
            if (native == nullptr) continue;
            created.push_back(native);
        } else {
            Update(sdl, native, picture);
        }
        KeepAboveOwner(sdl, native, picture.owner);
        if (isNew || native->surface != picture.surface || native->generation != picture.generation) {
            native->surface = picture.surface;
            native->generation = picture.generation;
            CopyPicture(sdl, native, *picture.surface);
        }
    }
    // New windows appear with their picture already in place.
    for (NativeWindow* native : created) sdl.ShowWindow(native->window);
    active = 0;
    for (const TopLevelPicture& picture : windows) {
        if (picture.active) active = picture.hwnd;
    }
    FocusActiveWindow(sdl);
}

void NativeWindowFocused(const SdlCalls& sdl, const NativeWindow* native) {
    focused = native->hwnd;
    focusAsked = 0;
    FocusActiveWindow(sdl);
}

NativeWindow* NativeWindowOfId(uint32_t id) {
    for (auto& native : natives) {
        if (native->id == id) return native.get();
    }
    return nullptr;
}

void RepaintNativeWindow(const SdlCalls& sdl, NativeWindow* native) {
    // The window's surface still holds the picture: only the desktop lost it.
    sdl.UpdateWindowSurface(native->window);
}
