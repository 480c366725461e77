// Inside the window display: SDL's events as the display's events.
#pragma once

#include <vector>

#include "platform/display/display.h"
#include "platform/display/window/sdl_library.h"

// Adds what `event` means to the layer to `events` (nothing for events the
// layer has no use for).
void TranslateNativeEvent(const SdlCalls& sdl, const SDL_Event& event, std::vector<DisplayEvent>* events);
