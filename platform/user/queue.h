// Inside USER: the message queue, shared by the message calls and the input
// path.
#pragma once

#include "platform/user/input.h"
#include "platform/user/user.h"

// One raw input event, queued until the program retrieves it.
struct InputEvent {
    enum class Kind : uint8_t { Button, Move, Key, Char };
    Kind kind = Kind::Move;
    bool down = false;
    int16_t x = 0;
    int16_t y = 0;
    WORD key = 0;  // virtual key, or the character of Kind::Char
};

void QueueInputEvent(const InputEvent& event);
// Turns a raw event into the message it makes (hit testing, activation,
// capture, the window manager's own dragging); false when no window takes
// it.
bool MessageFromInput(const InputEvent& event, MSG* msg);
// Asks the input source for more; see SetInputSource in input.h.
bool WaitForInput(bool wait);
// The last mouse position, in screen coordinates.
POINT CursorPosition();
// The input source of a run without a script: the user at the display.
bool DisplayInput(bool wait);
// Chooses the input source now unless one is set: the scripted user when
// SFX_SCRIPT names a script (read at once), else the display.
void PrepareInputSource();
// Forgets the input source, the keys held, the mouse and any drag. Tests only.
void InputResetForTests();

// Acts on the stop signals that arrived since the last call: modal boxes
// end, unowned windows get WM_CLOSE (stop_request.cpp).
void TakeStopSignals();
// Forgets the signals taken. Tests only.
void StopRequestResetForTests();
