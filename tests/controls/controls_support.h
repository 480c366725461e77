// Test support for the controls and dialogs: a parent window that records
// the commands it gets, and input scheduled for the program's next request.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/user.h"

struct Command {
    int16_t id;
    WORD code;
    HWND control;
};

// The WM_COMMAND messages the parent windows received, in order.
std::vector<Command>& Commands();

// A visible top-level window (caption, white background) at (40, 40).
HWND MakeParentWindow(int16_t width = 400, int16_t height = 300);
HWND MakeControl(HWND parent, LPCSTR className, LPCSTR text, DWORD style, int16_t x, int16_t y, int16_t width,
                 int16_t height, int16_t id);

// Input handed over one action at a time when the program next asks for
// input with nothing queued. Waiting with nothing scheduled fails the test
// and ends the loop with a quit message.
void ScheduleInput(std::function<void()> action);
// Mouse press or release at a client point of `hwnd`.
void MouseAt(HWND hwnd, int16_t x, int16_t y, bool down);
void MouseMoveTo(HWND hwnd, int16_t x, int16_t y);
// Key down and up.
void PressKey(WORD virtualKey);
// Takes and dispatches everything queued and scheduled (no waiting).
void Drain();

std::string WindowTextOf(HWND hwnd);
