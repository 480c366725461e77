// The state a control class keeps for each of its windows, made fresh when
// a window is created and dropped when it is destroyed.
#pragma once

#include <map>

#include "platform/types.h"
#include "platform/user/user.h"

template <typename State>
class ControlStates {
public:
    // The window's state (a fresh one for a window it has not seen).
    State& Of(HWND hwnd) { return states[hwnd]; }

    // Called by the class's procedure with every message: WM_CREATE starts
    // the window's state afresh, WM_NCDESTROY drops it.
    void Follow(HWND hwnd, UINT message) {
        if (message == WM_CREATE) states[hwnd] = State{};
        if (message == WM_NCDESTROY) states.erase(hwnd);
    }

private:
    std::map<HWND, State> states;
};
