// Inside the layer: what USER tells the display about its windows.
#pragma once

#include <vector>

#include "platform/gdi/surface.h"
#include "platform/types.h"

struct TopLevelPicture {
    const Surface* surface;
    int16_t x;  // screen position of the window's top left corner
    int16_t y;
};

// The visible top-level windows, bottom of the z-order first.
std::vector<TopLevelPicture> UserTopLevelPictures();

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
