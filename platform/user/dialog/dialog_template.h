// Inside the layer: dialog templates in the 16-bit Windows layout, as held
// in a program's resources (RT_DIALOG). Little-endian and packed:
//
//   header:  DWORD style, BYTE item count, WORD x, y, cx, cy,
//            menu (0 = none, 0xFF + WORD id, or a NUL-terminated name),
//            class (0 = the dialog class, or a NUL-terminated name),
//            caption (NUL-terminated),
//            with DS_SETFONT: WORD point size, face name (NUL-terminated)
//   items:   WORD x, y, cx, cy, WORD id, DWORD style,
//            class (one byte 0x80 button, 0x81 edit, 0x82 static,
//            0x83 listbox, 0x84 scroll bar, 0x85 combo box, or a
//            NUL-terminated name),
//            text (NUL-terminated, or 0xFF + WORD resource id),
//            BYTE count of extra bytes, then those bytes
//
// Coordinates are dialog units of the dialog's font.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct DialogItemTemplate {
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 0;
    int16_t cy = 0;
    int16_t id = 0;
    DWORD style = 0;
    std::string className;  // "BUTTON", "EDIT", "STATIC"... for the class bytes
    std::string text;       // "#N" for a resource id
    WORD resourceId = 0;    // the id of "0xFF + WORD" text, else 0
    std::vector<BYTE> extra;
};

struct DialogTemplate {
    DWORD style = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 0;
    int16_t cy = 0;
    std::string menu;       // empty when none; "#N" for an id
    std::string className;  // empty for the dialog class
    std::string caption;
    WORD pointSize = 0;  // with DS_SETFONT
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// False when the data is truncated or malformed (an unknown class byte, a
// string without its terminator, fewer items than announced).
bool ParseDialogTemplate(const BYTE* data, uint32_t size, DialogTemplate* out);
