// Reading dialog templates (layout in dialog_template.h). Every read is
// checked against the end of the data: a damaged resource fails the
// dialog instead of reading past it.
#include "platform/user/dialog/dialog_template.h"

#include "platform/user/user.h"

namespace {

// A failed read clears `ok` for good and yields 0, and every later read then fails as well.
// Callers can therefore read a run of fields and test `ok` once at the end.
struct Reader {
    const BYTE* data;
    uint32_t size;
    uint32_t pos = 0;
    bool ok = true;

    bool Has(uint32_t count) {
        // `pos` never passes `size`, so the subtraction cannot wrap, whereas `pos + count` could
        // overflow.
        if (!ok || size - pos < count) ok = false;
        return ok;
    }
    BYTE Byte() {
        if (!Has(1)) return 0;
        return data[pos++];
    }
    BYTE PeekByte() {
        if (!Has(1)) return 0;
        return data[pos];
    }
    WORD Word() {
        if (!Has(2)) return 0;
        WORD value = static_cast<WORD>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return value;
    }
    DWORD Dword() {
        // Two statements fix the order, low word first: the bytes 00 00 C8 80 give 0x80C80000.
        DWORD low = Word();
        DWORD high = Word();
        return low | (high << 16);
    }
    std::string String() {
        std::string text;
        // Running out of data before the NUL clears `ok` through Has, so the partial text returned
        // belongs to a failed read.
        while (Has(1)) {
            char ch = static_cast<char>(data[pos++]);
            if (ch == '\0') return text;
            text += ch;
        }
        return text;
    }
    // A name that may be given as 0xFF and a WORD id: "#id".
    std::string NameOrId() {
        // A peek at the end of the data gives 0, so 0xFF proves there is a byte to skip. FF 05 00
        // becomes "#5".
        if (PeekByte() == 0xFF) {
            ++pos;
            return "#" + std::to_string(Word());
        }
        return String();
    }
};

const char* PredefinedClass(BYTE code) {
    switch (code) {
        case 0x80: return "BUTTON";
        case 0x81: return "EDIT";
        case 0x82: return "STATIC";
        case 0x83: return "LISTBOX";
        case 0x84: return "SCROLLBAR";
        case 0x85: return "COMBOBOX";
        default: return nullptr;
    }
}

bool ReadItem(Reader* in, DialogItemTemplate* item) {
    item->x = static_cast<int16_t>(in->Word());
    item->y = static_cast<int16_t>(in->Word());
    item->cx = static_cast<int16_t>(in->Word());
    item->cy = static_cast<int16_t>(in->Word());
    item->id = static_cast<int16_t>(in->Word());
    item->style = in->Dword();
    // Only peeked, because a byte below 0x80 is already the first character of a class name, or
    // its terminator, and must be left for String.
    BYTE first = in->PeekByte();
    if (first >= 0x80) {
        in->Byte();
        const char* name = PredefinedClass(first);
        if (name == nullptr) return false;
        item->className = name;
    } else {
        item->className = in->String();
    }
    if (in->PeekByte() == 0xFF) {
        in->Byte();
        item->resourceId = in->Word();
        item->text = "#" + std::to_string(item->resourceId);
    } else {
        item->text = in->String();
    }
    BYTE extraCount = in->Byte();
    // Checked before the pointers are formed. Has also fails after any earlier bad read, so a
    // truncated item stops here even with a count of 0.
    if (!in->Has(extraCount)) return false;
    item->extra.assign(in->data + in->pos, in->data + in->pos + extraCount);
    in->pos += extraCount;
    return in->ok;
}

}  // namespace

// Parses into a local result, so `out` is left untouched on failure. Bytes after the last item are
// ignored.
bool ParseDialogTemplate(const BYTE* data, uint32_t size, DialogTemplate* out) {
    if (data == nullptr) return false;
    Reader in{data, size};
    DialogTemplate result;
    result.style = in.Dword();
    BYTE count = in.Byte();
    result.x = static_cast<int16_t>(in.Word());
    result.y = static_cast<int16_t>(in.Word());
    result.cx = static_cast<int16_t>(in.Word());
    result.cy = static_cast<int16_t>(in.Word());
    result.menu = in.NameOrId();
    result.className = in.String();
    result.caption = in.String();
    if (result.style & DS_SETFONT) {
        result.pointSize = in.Word();
        result.faceName = in.String();
    }
    if (!in.ok) return false;
    for (BYTE i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!ReadItem(&in, &item)) return false;
        result.items.push_back(std::move(item));
    }
    *out = std::move(result);
    return true;
}
