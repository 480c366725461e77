// Inside the layer: the screen. All top-level windows are composed into one
// picture in z-order. SFX_DISPLAY=headless keeps it in memory only;
// SFX_SCREEN=WxH sets its size (800 by 600 by default).
#pragma once

#include "platform/gdi/surface.h"

int16_t ScreenWidth();
int16_t ScreenHeight();
// The desktop background and every visible top-level window.
void ComposeScreen(Surface* screen);
// Writes a surface as a PNG file; false on failure.
bool SavePng(const Surface& surface, const char* path);
// Composes the screen and writes it as a PNG file.
bool SaveScreenSnapshot(const char* path);
