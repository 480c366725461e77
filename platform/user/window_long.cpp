// GetWindowLong/SetWindowLong and the word forms, the extra bytes of a
// window, and CallWindowProc.
//
// A window procedure does not fit in a 32-bit LONG on this host, so
// GWL_WNDPROC hands out a small number standing for the procedure, as the
// thunks of Windows do. CallWindowProc and SetWindowLong take such a number
// (cast to a procedure pointer) as well as a real procedure.
#include <cstring>
#include <vector>

#include "platform/user/window.h"

namespace {

constexpr uintptr_t FIRST_PROC_ID = 0x10000;

std::vector<WNDPROCFN>& ProcIds() {
    static std::vector<WNDPROCFN> procs;
    return procs;
}

LONG IdOfProc(WNDPROCFN proc) {
    auto& procs = ProcIds();
    for (size_t i = 0; i < procs.size(); i++) {
        if (procs[i] == proc) return static_cast<LONG>(FIRST_PROC_ID + i);
    }
    procs.push_back(proc);
    return static_cast<LONG>(FIRST_PROC_ID + procs.size() - 1);
}

WNDPROCFN ProcOfValue(uintptr_t value) {
    auto& procs = ProcIds();
    if (value >= FIRST_PROC_ID && value < FIRST_PROC_ID + procs.size()) return procs[value - FIRST_PROC_ID];
    return reinterpret_cast<WNDPROCFN>(value);
}

bool ExtraFits(const Window* w, int16_t index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}

// A value of the window's extra bytes at `index`; 0 when it lies outside them.
template <typename T>
T ReadExtra(const Window* w, int16_t index) {
    T value = 0;
    if (ExtraFits(w, index, sizeof value)) std::memcpy(&value, &w->extra[static_cast<size_t>(index)], sizeof value);
    return value;
}

// Stores a value in the window's extra bytes; nothing outside them.
template <typename T>
void WriteExtra(Window* w, int16_t index, T value) {
    if (ExtraFits(w, index, sizeof value)) std::memcpy(&w->extra[static_cast<size_t>(index)], &value, sizeof value);
}

}  // namespace

LRESULT CallWindowProc(WNDPROCFN proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROCFN real = ProcOfValue(reinterpret_cast<uintptr_t>(proc));
    if (real == nullptr) return 0;
    return RunWindowProc(real, hwnd, message, wParam, lParam);
}

LONG GetWindowLong(HWND hwnd, int16_t index) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    switch (index) {
        case GWL_WNDPROC: return IdOfProc(w->proc);
        case GWL_STYLE: return static_cast<LONG>(w->style);
        case GWW_HINSTANCE: return w->instance;
        case GWW_HWNDPARENT: return GetParent(hwnd);
        case GWW_ID: return w->id;
        default: break;
    }
    return ReadExtra<LONG>(w, index);
}

LONG SetWindowLong(HWND hwnd, int16_t index, LONG value) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    LONG previous = GetWindowLong(hwnd, index);
    switch (index) {
        case GWL_WNDPROC: w->proc = ProcOfValue(static_cast<uintptr_t>(static_cast<uint32_t>(value))); return previous;
        case GWL_STYLE:
            w->style = static_cast<DWORD>(value);
            NotePaintMaybePending();
            return previous;
        case GWW_ID: w->id = static_cast<int16_t>(value); return previous;
        case GWW_HINSTANCE: w->instance = static_cast<HINSTANCE>(value); return previous;
        default: break;
    }
    WriteExtra(w, index, value);
    return previous;
}

WORD GetWindowWord(HWND hwnd, int16_t index) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    if (index < 0) return static_cast<WORD>(GetWindowLong(hwnd, index));
    return ReadExtra<WORD>(w, index);
}

WORD SetWindowWord(HWND hwnd, int16_t index, WORD value) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    if (index < 0) return static_cast<WORD>(SetWindowLong(hwnd, index, value));
    WORD previous = GetWindowWord(hwnd, index);
    WriteExtra(w, index, value);
    return previous;
}
