// Virtual key codes (VK_*): what the keyboard reports and USER hands to
// programs in WM_KEYDOWN and friends. Letters and digits are their own
// upper-case ASCII codes ('A', '0').
#pragma once

#include "platform/types.h"

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F4 0x73

// The character TranslateMessage makes from a key press (WM_CHAR), 0 for
// none. A display sends the characters of these keys as keys only.
inline BYTE CharacterOfKey(WORD key, bool shift) {
    if (key >= 'A' && key <= 'Z') return static_cast<BYTE>(shift ? key : key + ('a' - 'A'));
    if (key >= '0' && key <= '9' && !shift) return static_cast<BYTE>(key);
    switch (key) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_BACK: return '\b';
        case VK_TAB: return '\t';
        case VK_ESCAPE: return 0x1B;
        default: return 0;
    }
}
