// Inside the layer: what USER offers the layer's other parts and its tests.
#pragma once

#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/surface.h"
#include "platform/types.h"

// The visible top-level windows, bottom of the z-order first.
std::vector<TopLevelPicture> UserTopLevelPictures();
// The screen as one picture: the desktop and every visible top-level window.
void ComposeScreen(Surface* screen);
// Composes the screen and writes it as a PNG file; false on failure.
bool SaveScreenSnapshot(const char* path);

// Registers the system classes "BUTTON", "EDIT", "STATIC" and the dialog
// class. Implemented with the controls; the window manager calls it once,
// before the first class registration or window creation.
void RegisterSystemClasses();

// Sends a message to every top-level window (e.g. WM_SYSCOLORCHANGE).
void UserBroadcastTopLevel(UINT message, WPARAM wParam, LPARAM lParam);

// The background brush of a window's class (0 for none); controls paint
// their background with their parent's.
HBRUSH UserClassBackground(HWND hwnd);

// Every top-level window, bottom of the z-order first (task-modal message
// boxes disable them all).
std::vector<HWND> UserTopLevelWindows();

// Destroys every window, forgets the classes, the queue, the input state,
// the script and the display, and gives GDI its default colours back, so
// that the next call starts as a fresh process would. Tests only.
void UserResetForTests();
