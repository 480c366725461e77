// The display drivers this layer knows, and the choice of one at start.
#include "platform/display/drivers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/screen_device.h"
#include "platform/kernel/trace.h"

namespace {

// FindDriver tries these in order and its error text lists them in the same order, as "headless,
// window".
const DisplayDriver* const bootstrap[] = {&headlessDisplay, &windowDisplay};

// Null until Choose has opened a driver; while it is null, the next Display() chooses one.
const DisplayDriver* chosen = nullptr;

// An empty variable counts as unset, so DISPLAY="" without the other variables gives "headless".
bool Set(const char* name) { return name != nullptr && name[0] != '\0'; }

const char* WantedName() {
    const char* wanted = std::getenv("SFX_DISPLAY");
    if (Set(wanted)) return wanted;
    return Set(std::getenv("DISPLAY")) || Set(std::getenv("WAYLAND_DISPLAY")) ? "window" : "headless";
}

std::string noDesktopAdvice;

// Never returns null: an unknown name ends the program in DisplayGiveUp, which is why no return
// follows that call.
const DisplayDriver* FindDriver(const char* name) {
    for (const DisplayDriver* driver : bootstrap) {
        if (std::strcmp(driver->name, name) == 0) return driver;
    }
    std::string known;
    for (const DisplayDriver* driver : bootstrap) known += std::string(known.empty() ? "" : ", ") + driver->name;
    DisplayGiveUp(std::string("SFX_DISPLAY=") + name + " names no display this program has (" + known + ")");
}

// The order matters: the window driver's metrics call through the SDL table that its open fills
// in. `chosen` is set last, once GDI knows the screen size.
void Choose(const DisplayDriver* driver) {
    if (!driver->open()) DisplayGiveUp(std::string("the ") + driver->name + " display cannot be opened");
    const DisplayMetrics metrics = driver->metrics();
    GdiSetScreenDevice(metrics.width, metrics.height, metrics.dpi);
    chosen = driver;
}

}  // namespace

void DisplaySetNoDesktopAdvice(const std::string& advice) { noDesktopAdvice = advice; }

void DisplayGiveUp(const std::string& why, const std::string& traced) {
    std::fprintf(stderr, "%s\n", why.c_str());
    if (!noDesktopAdvice.empty()) std::fprintf(stderr, "%s\n", noDesktopAdvice.c_str());
    if (TraceEnabled()) TraceLine("error " + TraceQuote(traced.empty() ? why : traced));
    std::exit(2);
}

const DisplayDriver& Display() {
    if (chosen == nullptr) Choose(FindDriver(WantedName()));
    return *chosen;
}

// The old driver is not closed, as the table has no operation for it; the next Display() reads the
// environment again and calls open again.
void DisplayResetForTests() { chosen = nullptr; }

void DisplayUseForTests(const DisplayDriver* driver) { Choose(driver); }
