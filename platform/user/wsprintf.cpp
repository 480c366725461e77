// wsprintf: the formatted printing of 16-bit Windows.
//
// Conversions: %s %c %d %i %u %x %X and, with the "l" size prefix, %ld %li
// %lu %lx %lX; %% prints a percent sign. A field may carry the flags "-"
// (left-justify) and "0" (pad numbers with zeros), a width and, for %s, a
// precision (".N", the most characters taken from the string).
//
// Argument widths. On 16-bit Windows the short forms take a 16-bit int and
// the l forms a 32-bit long. On this host every integer argument arrives
// through va_arg(ap, int): callers pass int or int16_t (promoted) for the
// short forms and int32_t for the l forms. The short forms then keep the
// 16-bit meaning: %d and %i print the value as a signed 16-bit number, %u,
// %x and %X as an unsigned 16-bit one, as the program's original target did.
// %s takes a const char* (a null pointer prints nothing); %c an int whose
// low byte is the character.
//
// At most WSPRINTF_LIMIT bytes are written, the terminator included, as on
// Windows; the result is the length of the text without the terminator.
#include <cstdarg>
#include <cstring>

#include "platform/user/user.h"

namespace {

constexpr int WSPRINTF_LIMIT = 1024;

struct Output {
    char* buffer;
    int length;  // characters written so far

    void Put(char ch) {
        if (length < WSPRINTF_LIMIT - 1) buffer[length++] = ch;
    }
    void Repeat(char ch, int count) {
        for (int i = 0; i < count; ++i) Put(ch);
    }
};

struct FieldSpec {
    bool leftJustify = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;  // -1: none
    bool isLong = false;
};

// Writes `text` (length `count`) padded to the field's width.
void PutPadded(Output* out, const FieldSpec& field, const char* text, int count, bool numeric) {
    int padding = field.width > count ? field.width - count : 0;
    if (field.leftJustify) {
        for (int i = 0; i < count; ++i) out->Put(text[i]);
        out->Repeat(' ', padding);
        return;
    }
    if (numeric && field.zeroPad) {
        // Zeros go after the sign: -0042, not 00-42.
        int start = 0;
        if (count > 0 && text[0] == '-') {
            out->Put('-');
            start = 1;
        }
        out->Repeat('0', padding);
        for (int i = start; i < count; ++i) out->Put(text[i]);
        return;
    }
    out->Repeat(' ', padding);
    for (int i = 0; i < count; ++i) out->Put(text[i]);
}

// Digits of `value` in `base` into the end of `digits`; returns the start.
char* FormatUnsigned(uint32_t value, uint32_t base, bool upper, char* end) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char* p = end;
    do {
        *--p = set[value % base];
        value /= base;
    } while (value != 0);
    return p;
}

void PutInteger(Output* out, const FieldSpec& field, char conversion, int argument) {
    char digits[16];
    char* end = digits + sizeof digits;
    char* start;
    if (conversion == 'd' || conversion == 'i') {
        int32_t value = field.isLong ? static_cast<int32_t>(argument) : static_cast<int16_t>(argument);
        uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        start = FormatUnsigned(magnitude, 10, false, end);
        if (value < 0) *--start = '-';
    } else {
        uint32_t value = field.isLong ? static_cast<uint32_t>(argument) : static_cast<uint16_t>(argument);
        uint32_t base = conversion == 'u' ? 10 : 16;
        start = FormatUnsigned(value, base, conversion == 'X', end);
    }
    PutPadded(out, field, start, static_cast<int>(end - start), true);
}

// Reads the flags, width, precision and size prefix after a '%'.
const char* ParseFieldSpec(const char* p, FieldSpec* field) {
    for (;; ++p) {
        if (*p == '-') field->leftJustify = true;
        else if (*p == '0') field->zeroPad = true;
        else break;
    }
    while (*p >= '0' && *p <= '9') {
        if (field->width < WSPRINTF_LIMIT) field->width = field->width * 10 + (*p - '0');
        ++p;
    }
    if (*p == '.') {
        ++p;
        field->precision = 0;
        while (*p >= '0' && *p <= '9') {
            if (field->precision < WSPRINTF_LIMIT) field->precision = field->precision * 10 + (*p - '0');
            ++p;
        }
    }
    if (*p == 'l' || *p == 'L') {
        field->isLong = true;
        ++p;
    }
    return p;
}

int FormatInto(char* buffer, const char* format, va_list ap) {
    Output out{buffer, 0};
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        FieldSpec field;
        p = ParseFieldSpec(p + 1, &field);
        switch (*p) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X': PutInteger(&out, field, *p, va_arg(ap, int)); break;
            case 'c': {
                char ch = static_cast<char>(va_arg(ap, int));
                PutPadded(&out, field, &ch, 1, false);
                break;
            }
            case 's': {
                const char* text = va_arg(ap, const char*);
                if (text == nullptr) text = "";
                size_t length = field.precision >= 0 ? strnlen(text, static_cast<size_t>(field.precision))
                                                     : strlen(text);
                if (length > WSPRINTF_LIMIT) length = WSPRINTF_LIMIT;
                PutPadded(&out, field, text, static_cast<int>(length), false);
                break;
            }
            case '\0':
                --p;  // a lone '%' at the end prints nothing
                break;
            default:
                // An unknown conversion prints its character, as Windows does.
                out.Put(*p);
                break;
        }
    }
    buffer[out.length] = '\0';
    return out.length;
}

}  // namespace

int16_t wsprintf(LPSTR buffer, LPCSTR format, ...) {
    va_list ap;
    va_start(ap, format);
    int length = FormatInto(buffer, format, ap);
    va_end(ap);
    return static_cast<int16_t>(length);
}
