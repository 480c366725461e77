// Inside the window display: SDL's keys as virtual keys.
#pragma once

#include <SDL.h>

#include "platform/types.h"

// The virtual key of an SDL key, 0 for a key the layer has no code for
// (its text, if any, comes as characters).
WORD VirtualKeyOf(SDL_Keycode key);
