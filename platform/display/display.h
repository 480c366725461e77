// Inside the layer: the display, the one seam below USER. A display driver
// is a small table of operations chosen once at start (see Display()):
// "headless" keeps the screen as a picture in memory, "window" shows every
// top-level window in a native window of the desktop. USER hands it the
// top-level windows' pictures and takes the user's input from it; neither
// USER nor GDI know which driver runs.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/types.h"

// A visible top-level window as USER shows it.
struct TopLevelPicture {
    const Surface* surface = nullptr;
    int16_t x = 0;  // screen position of the window's top left corner
    int16_t y = 0;
    HWND hwnd = 0;
    // Changes whenever the surface's pixels may have changed.
    uint32_t generation = 0;
    std::string title;  // Windows-1252
    // The class icon's picture (RT_ICON_PICTURE layout), or nullptr.
    const BYTE* icon = nullptr;
    bool topmost = false;
    bool active = false;  // the window the keyboard goes to
    HWND owner = 0;
    // The caption bar, in window coordinates: a press there drags the window.
    RECT caption = {0, 0, 0, 0};
};

// What the user did at a native display, in screen coordinates.
//
// A typed letter arrives once, either as a key or as a character, never as
// both: TranslateMessage makes WM_CHAR from the keys A-Z, 0-9, Space,
// Return, Backspace, Tab and Escape, so a driver sends those as keys only;
// any other character (accented letters, punctuation) comes as a character
// in Windows-1252.
struct DisplayEvent {
    enum class Kind : uint8_t {
        Button,     // the left button pressed or released at (x, y)
        Move,       // the mouse moved to (x, y)
        Key,        // virtual key `key` (VK_*) pressed or released
        Char,       // character `key` typed
        Close,      // the window manager asks window `hwnd` to close
        Moved,      // the window manager moved window `hwnd`; (x, y) is its corner
        Activated,  // the window manager gave window `hwnd` the keyboard
    };
    Kind kind = Kind::Move;
    bool down = false;
    int16_t x = 0;
    int16_t y = 0;
    WORD key = 0;
    HWND hwnd = 0;
};

struct DisplayMetrics {
    int16_t width;
    int16_t height;
    int16_t dpi;
};

enum class DisplayCursor : uint8_t { Hidden, Arrow };

struct DisplayDriver {
    const char* name;  // the SFX_DISPLAY value that chooses it
    // Connects to the display; false, after saying why on stderr, when it
    // cannot run here.
    bool (*open)();
    DisplayMetrics (*metrics)();
    // The visible top-level windows, bottom of the z-order first. Windows
    // missing from the list are no longer shown.
    void (*present)(const std::vector<TopLevelPicture>& windows);
    // Adds what the user did since the last call to `events`. With `wait` it
    // blocks until there is something or a stop signal arrives; a driver
    // that never has input ends the program instead. False when nothing
    // was added.
    bool (*poll)(bool wait, std::vector<DisplayEvent>* events);
    void (*setCursor)(DisplayCursor cursor);
};

// The driver of this run, opened on first use: SFX_DISPLAY names it;
// without it "window" when the desktop has a display (DISPLAY or
// WAYLAND_DISPLAY), else "headless". A driver that cannot be opened ends
// the program with status 2. Its size and dots per inch go to GDI.
const DisplayDriver& Display();
// The program's word for a user it cannot reach (SetNoDesktopAdvice), and
// the end of a run that needed one: the layer's reason and that word on
// standard error, `traced` (else the reason) in the trace, then exit
// status 2.
void DisplaySetNoDesktopAdvice(const std::string& advice);
[[noreturn]] void DisplayGiveUp(const std::string& why, const std::string& traced = "");
// Forgets the driver, so that the next use chooses again. Tests only.
void DisplayResetForTests();
// Uses `driver` (opened now) until the next reset. Tests only.
void DisplayUseForTests(const DisplayDriver* driver);
// The file the window display loads SDL2 from (libSDL2-2.0.so.0); tests
// name one that does not exist. Tests only.
void DisplaySdlLibraryForTests(const char* name);

// The desktop in `background` (0x00RRGGBB) with the windows' pictures over
// it, clipped to a screen of the given size.
void ComposePictures(const std::vector<TopLevelPicture>& windows, int16_t width, int16_t height, uint32_t background,
                     Surface* screen);
// Writes a surface as a PNG file; false on failure.
bool SavePng(const Surface& surface, const char* path);
