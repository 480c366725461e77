// The headless display: the screen is a picture in memory that nobody sees
// and no user sits at. SFX_SCREEN=WxH sets its size (800 by 600 by default).
// Such a run is driven by the scripted user, which USER runs above the
// display; a run that waits for input here cannot go on.
#include <cstdio>
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/display/drivers.h"
#include "platform/kernel/trace.h"

namespace {

// SFX_SCREEN=WxH, when it names a sensible size.
bool ScreenFromEnvironment(int16_t* width, int16_t* height) {
    const char* value = std::getenv("SFX_SCREEN");
    int w = 0, h = 0;
    char extra = 0;
    if (value == nullptr || std::sscanf(value, "%dx%d%c", &w, &h, &extra) != 2) return false;
    if (w < 64 || w > 8192 || h < 64 || h > 8192) return false;
    *width = static_cast<int16_t>(w);
    *height = static_cast<int16_t>(h);
    return true;
}

bool Open() { return true; }

DisplayMetrics Metrics() {
    DisplayMetrics metrics = {800, 600, 96};
    ScreenFromEnvironment(&metrics.width, &metrics.height);
    return metrics;
}

// The pictures stay with USER, which composes them when a snapshot is asked for.
void Present(const std::vector<TopLevelPicture>&) {}

bool Poll(bool wait, std::vector<DisplayEvent>*) {
    if (!wait) return false;
    DisplayGiveUp(
        "The program waits for input, but the screen is headless and no script was given: "
        "a headless run needs SFX_SCRIPT=FILE with the user's actions.",
        "headless run without SFX_SCRIPT waits for input");
}

void SetCursor(DisplayCursor) {}

}  // namespace

extern const DisplayDriver headlessDisplay = {"headless", Open, Metrics, Present, Poll, SetCursor};
