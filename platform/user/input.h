// Inside the layer: user input. The scripted user, and a display backend
// that shows the screen in a real window, hand their events in here; they
// are queued with the posted messages, in order, and turned into window
// messages (hit testing, activation, focus) when the program takes them.
#pragma once

#include "platform/types.h"

// The left mouse button pressed or released at a screen point.
void InputMouseButton(int16_t x, int16_t y, bool down);
void InputMouseMove(int16_t x, int16_t y);
// A key (VK_*) pressed or released; Alt (VK_MENU) held makes system keys.
void InputKey(WORD virtualKey, bool down);
// A typed Windows-1252 character, sent as WM_CHAR to the focus window.
void InputChar(BYTE character);

// Where input comes from when the program asks for it and nothing is
// queued. Called with `wait` true from GetMessage, which must not return
// empty-handed: a source either queues something (or changes windows) and
// returns true, or ends the program. With `wait` false (PeekMessage) it may
// return false for "nothing now".
typedef bool (*InputSource)(bool wait);
void SetInputSource(InputSource source);
