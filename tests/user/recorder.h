// A window class for the tests whose procedure records every message it
// gets, and lets a test hook its own handling in front.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/user.h"

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the recorder windows received, in order.
std::vector<Received>& Log();
// A handler run before the default processing; it answers by setting
// *handled.
using Hook = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool* handled)>;
void SetHook(Hook hook);

// Registers "Recorder" (once) with a white background and 8 extra bytes.
void RegisterRecorder();
HWND MakeTopLevel(const char* caption, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND owner = 0);
HWND MakeChild(HWND parent, int16_t id, int16_t x, int16_t y, int16_t width, int16_t height,
               DWORD style = WS_CHILD | WS_VISIBLE);

// The recorded messages of one kind (all windows when hwnd is 0).
std::vector<Received> Only(UINT message, HWND hwnd = 0);
// Takes and dispatches everything queued, paint messages included.
void DrainQueue();
