// The program's start: the shared drawing objects and metrics, the wizard's
// class and window, the proposed folder; and the message loop and the
// clean-up at the end.
#include "program/program_start.h"

#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "resources/resource_ids.h"
#include "resources/strings.h"
#include "archive/settings.h"
#include "wizard/wizard.h"

int16_t LongNamesAvailable() {
    DWORD version = GetVersion();
    BYTE major = LOBYTE(version);
    BYTE minor = HIBYTE(version);
    if (major != 3 || minor > 11) return 1;
    return (GetWinFlags() & WF_WINNT) != 0 ? 1 : 0;
}

void MakeDrawingObjects() {
    faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    rulePen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT));
    DWORD units = GetDialogBaseUnits();
    dlgBaseX = static_cast<int16_t>(LOWORD(units));
    dlgBaseY = static_cast<int16_t>(HIWORD(units));
}

ATOM RegisterWizardClass() {
    WNDCLASS wc = {};
    wc.style = 0;
    wc.lpfnWndProc = WNDPROC;
    wc.cbClsExtra = 0;
    wc.hInstance = hInst;
    wc.hIcon = LoadIcon(hInst, MAKEINTRESOURCE(IDI_PROGRAM));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = faceBrush;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = STR_PROGRAM_TITLE;
    return RegisterClass(&wc);
}

void MakeTitleFont() {
    HDC dc = CreateCompatibleDC(0);
    // A negative height asks for the character height: 16 points.
    int16_t height = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY) * 16 / -72);
    titleFont = CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    HGDIOBJ previous = SelectObject(dc, titleFont);
    titleTextHeight = static_cast<int16_t>(HIWORD(GetTextExtent(dc, "Xj", 2)));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    systemTextHeight = static_cast<int16_t>(HIWORD(GetTextExtent(dc, "Xj", 2)));
    SelectObject(dc, previous);
    DeleteDC(dc);
}

HWND CreateWizardWindow() {
    // The window is sized, centred and shown by its own WM_CREATE.
    hwndMain = CreateWindow(STR_PROGRAM_TITLE, STR_PROGRAM_TITLE, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0,
                            0, 10, 10, 0, 0, hInst, nullptr);
    return hwndMain;
}

void ProposeFolder() {
    const char* temp = std::getenv("TEMP");
    if (defaultFolder[0] != '\0') {
        std::strcpy(destPath, defaultFolder);
    } else if (temp != nullptr && std::strlen(temp) < PATH_SIZE) {
        std::strcpy(destPath, temp);
    } else {
        // Also a TEMP too long for the folder edit and the paths below it.
        std::strcpy(destPath, STR_DEFAULT_FOLDER);
    }
}

void RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void CleanUp() {
    DeleteObject(titleFont);
    DeleteObject(faceBrush);
    DeleteObject(rulePen);
    if (archiveFile >= 0) _close(archiveFile);
}
