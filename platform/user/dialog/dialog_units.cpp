// Dialog units: a template's coordinates scale with the dialog's font, a
// quarter of its average character width across and an eighth of its
// height down.
#include "platform/gdi/gdi.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/user.h"

DialogUnits DialogUnitsOf(HFONT font) {
    if (font == 0) {
        DWORD units = GetDialogBaseUnits();
        return {static_cast<int16_t>(LOWORD(units)), static_cast<int16_t>(HIWORD(units))};
    }
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    DWORD extent = GetTextExtent(dc, letters, 52);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The average of the 52 letters, rounded: (width / 26 + 1) / 2.
    int16_t baseX = static_cast<int16_t>((LOWORD(extent) / 26 + 1) / 2);
    int16_t baseY = static_cast<int16_t>(HIWORD(extent));
    if (baseX <= 0 || baseY <= 0) {
        DWORD units = GetDialogBaseUnits();
        return {static_cast<int16_t>(LOWORD(units)), static_cast<int16_t>(HIWORD(units))};
    }
    return {baseX, baseY};
}

int16_t DialogXToPixels(int16_t units, const DialogUnits& base) { return static_cast<int16_t>(units * base.baseX / 4); }

int16_t DialogYToPixels(int16_t units, const DialogUnits& base) { return static_cast<int16_t>(units * base.baseY / 8); }

HFONT CreateDialogFont(const DialogTemplate& dialogTemplate) {
    if ((dialogTemplate.style & DS_SETFONT) == 0) return 0;
    HDC screen = CreateCompatibleDC(0);
    int16_t dpi = GetDeviceCaps(screen, LOGPIXELSY);
    DeleteDC(screen);
    // Points to pixels, rounded; negative asks for the character height.
    // Dialog text of the 3.1 look is bold.
    int16_t height = static_cast<int16_t>(-((dialogTemplate.pointSize * dpi + 36) / 72));
    return CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, dialogTemplate.faceName.c_str());
}
