// Inside the window display: the whole factor by which it enlarges the
// layer's screen on a desktop that asks for large pictures (a 192 dpi or a
// 4K desktop). The layer keeps drawing at its own resolution; each of its
// pixels becomes a square of factor by factor pixels of the desktop, so
// the picture is the one the layer drew, pixel for pixel, and the mouse is
// mapped back by the same factor.
#pragma once

// 1 until the display opens.
extern int windowScale;

// The desktop's dots per inch: on X11 Xft.dpi where the server's resources
// hold it (what desktops set for their scale), else SDL's `displayDpi`
// (0 when SDL cannot tell), else on X11 the screen's own; 0 when nothing
// says.
int DesktopDpi(bool x11, float displayDpi);

// The factor: SFX_SCALE=N when it names one (1 to 8); else GDK_SCALE; else
// `desktopDpi` over 96; else 2 on a screen of 3840 by 2160 pixels or more.
// Never so large that the layer's screen would be smaller than 640 by 480.
int ChooseWindowScale(int desktopDpi, int screenWidth, int screenHeight);
