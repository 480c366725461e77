// Inside the layer: the screen as GDI describes it (GetDeviceCaps), its size
// and dots per inch. The display, once chosen, reports what it has; until
// then the screen is 800 by 600 at 96 dots per inch.
#pragma once

#include "platform/types.h"

void GdiSetScreenDevice(int16_t width, int16_t height, int16_t dpi);
int16_t GdiScreenWidth();
int16_t GdiScreenHeight();
// SFX_DPI when it holds a sensible value (48 to 480), else the display's.
int16_t GdiDpi();
