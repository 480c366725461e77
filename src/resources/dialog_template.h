// A builder of dialog templates in the 16-bit Windows layout (see
// platform/user/dialog/dialog_template.h), so that a template reads as a
// table of controls instead of hand-counted bytes. It runs at compile time:
// the bytes are constant data of the program, as resources are in an
// executable.
//
//   constexpr DialogItemTable items[] = {
//       DialogButton(IDOK, "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 10, 50, 14),
//   };
//   constexpr DialogTable table = {style, 0, 0, 100, 40, "Caption", 8, "MS Sans Serif", items};
//   constexpr auto bytes = DIALOG_TEMPLATE_BYTES(table);
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/types.h"
#include "platform/user/user.h"

// The class bytes of the predefined control classes.
#define DIALOG_CLASS_BUTTON 0x80
#define DIALOG_CLASS_EDIT 0x81
#define DIALOG_CLASS_STATIC 0x82

struct DialogItemTable {
    BYTE classCode;
    int16_t id;
    const char* text;   // ignored when iconResource is set
    WORD iconResource;  // nonzero: the text is this resource id
    DWORD style;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
};

constexpr DialogItemTable DialogButton(int16_t id, const char* text, DWORD style, int16_t x, int16_t y, int16_t cx,
                                       int16_t cy) {
    return {DIALOG_CLASS_BUTTON, id, text, 0, style, x, y, cx, cy};
}

constexpr DialogItemTable DialogEdit(int16_t id, const char* text, DWORD style, int16_t x, int16_t y, int16_t cx,
                                     int16_t cy) {
    return {DIALOG_CLASS_EDIT, id, text, 0, style, x, y, cx, cy};
}

constexpr DialogItemTable DialogStatic(int16_t id, const char* text, DWORD style, int16_t x, int16_t y, int16_t cx,
                                       int16_t cy) {
    return {DIALOG_CLASS_STATIC, id, text, 0, style, x, y, cx, cy};
}

// An SS_ICON static showing icon resource `icon`.
constexpr DialogItemTable DialogIcon(int16_t id, WORD icon, DWORD style, int16_t x, int16_t y, int16_t cx, int16_t cy) {
    return {DIALOG_CLASS_STATIC, id, "", icon, style, x, y, cx, cy};
}

struct DialogTable {
    DWORD style;
    int16_t x;
    int16_t y;
    int16_t cx;
    int16_t cy;
    const char* caption;
    WORD pointSize;        // with DS_SETFONT
    const char* faceName;  // with DS_SETFONT
    std::span<const DialogItemTable> items;
};

namespace dialog_template_detail {

constexpr size_t StringSize(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') ++length;
    return length + 1;
}

struct ByteWriter {
    BYTE* out;
    size_t pos = 0;

    constexpr void Byte(BYTE value) { out[pos++] = value; }
    constexpr void Word(WORD value) {
        Byte(static_cast<BYTE>(value & 0xFF));
        Byte(static_cast<BYTE>(value >> 8));
    }
    constexpr void Dword(DWORD value) {
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    constexpr void String(const char* text) {
        for (size_t i = 0; text[i] != '\0'; ++i) Byte(static_cast<BYTE>(text[i]));
        Byte(0);
    }
};

}  // namespace dialog_template_detail

constexpr size_t DialogTemplateSize(const DialogTable& table) {
    using dialog_template_detail::StringSize;
    size_t size = 4 + 1 + 4 * 2 + 1 + 1 + StringSize(table.caption);
    if (table.style & DS_SETFONT) size += 2 + StringSize(table.faceName);
    for (const DialogItemTable& item : table.items) {
        size += 4 * 2 + 2 + 4 + 1;
        size += item.iconResource != 0 ? 3 : StringSize(item.text);
        size += 1;
    }
    return size;
}

template <size_t N>
constexpr std::array<BYTE, N> BuildDialogTemplate(const DialogTable& table) {
    std::array<BYTE, N> bytes{};
    dialog_template_detail::ByteWriter out{bytes.data()};
    out.Dword(table.style);
    out.Byte(static_cast<BYTE>(table.items.size()));
    out.Word(static_cast<WORD>(table.x));
    out.Word(static_cast<WORD>(table.y));
    out.Word(static_cast<WORD>(table.cx));
    out.Word(static_cast<WORD>(table.cy));
    out.Byte(0);  // no menu
    out.Byte(0);  // the standard dialog class
    out.String(table.caption);
    if (table.style & DS_SETFONT) {
        out.Word(table.pointSize);
        out.String(table.faceName);
    }
    for (const DialogItemTable& item : table.items) {
        out.Word(static_cast<WORD>(item.x));
        out.Word(static_cast<WORD>(item.y));
        out.Word(static_cast<WORD>(item.cx));
        out.Word(static_cast<WORD>(item.cy));
        out.Word(static_cast<WORD>(item.id));
        out.Dword(item.style);
        out.Byte(item.classCode);
        if (item.iconResource != 0) {
            out.Byte(0xFF);
            out.Word(item.iconResource);
        } else {
            out.String(item.text);
        }
        out.Byte(0);  // no extra data
    }
    return bytes;
}

#define DIALOG_TEMPLATE_BYTES(table) BuildDialogTemplate<DialogTemplateSize(table)>(table)
