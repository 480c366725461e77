// Inside the window display: SDL2, loaded when the window display opens, so
// that the program starts on machines without it. SDL's own headers give
// the types; the calls are looked up in libSDL2-2.0.so.0.
#pragma once

#include <SDL.h>

#include <string>

// The Debian package that holds the library, for the message when it is missing.
#define SDL_RUNTIME_PACKAGE "libsdl2-2.0-0"

struct SdlCalls {
#define SDL_CALL(name) decltype(&SDL_##name) name;
#include "platform/display/window/sdl_calls.inc"
#undef SDL_CALL
};

// Loads the library and every call; nullptr, with the reason in `why`,
// when the library or a call is missing. Loaded once.
const SdlCalls* LoadSdl(std::string* why);
