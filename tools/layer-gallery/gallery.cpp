// layer-gallery: every control kind of the platform layer in one window, in
// the Windows 3.1 look: push and default buttons, a disabled button, a
// single-line edit, a multi-line read-only edit that scrolls, wrapped and
// unwrapped statics, a black frame with a dialog frame (filled like the
// wizard's progress bar), an icon; and buttons that open a question box,
// an error box and a dialog from a template.
#include "gallery_resources.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

// Values run on from 201, so ID_ICON is 209 and the buttons that OnCommand acts on restart at 210.
// One more entry after ID_ICON without a value of its own would also become 210 and clash with
// ID_QUESTION.
enum GalleryId : int16_t {
    ID_PUSH = 201,
    ID_DEFAULT,
    ID_DISABLED,
    ID_EDIT,
    ID_MULTILINE,
    ID_WRAPPED,
    ID_STATUS,
    ID_FRAME,
    ID_ICON,
    ID_QUESTION = 210,
    ID_ERROR,
    ID_DIALOG,
};

const char GALLERY_CLASS[] = "LayerGallery";

// Accented letters are single bytes of the Windows ANSI code page. A hex escape swallows every hex
// digit after it, so a literal is split where the next letter is one: "\xE9" before "filement",
// but not before the j of "déjà".
const char DESCRIPTION[] =
    "Cette archive contient les fichiers du programme d'installation. "
    "Le texte de cette zone est d\xE9j\xE0 assez long pour passer \xE0 la ligne "
    "\xE0 la largeur du contr\xF4le.\r\n"
    "\r\n"
    "Un retour \xE0 la ligne CR LF commence une nouvelle ligne, et un LF seul aussi.\n"
    "La barre de d\xE9"
    "filement \xE0 droite permet de lire la suite : "
    "fl\xE8"
    "ches, curseur et zone de d\xE9"
    "filement.\r\n"
    "Ligne 5\r\nLigne 6\r\nLigne 7\r\nLigne 8\r\nLigne 9\r\nLigne 10\r\nLigne 11\r\nLigne 12";

// Set first thing in WinMain, because Control and OnCommand read it.
HINSTANCE instance;
// Filled in by Control during WM_CREATE and needed by PaintFrameFill on every paint of the main
// window.
HWND frameControl;

// Creates one visible child window. For a child, the menu argument of CreateWindow carries the
// control id; labels that nothing refers to pass -1.
void Control(HWND parent, LPCSTR className, LPCSTR text, DWORD style, int16_t x, int16_t y, int16_t cx, int16_t cy,
             int16_t id) {
    HWND hwnd = CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                             static_cast<HMENU>(id), instance, nullptr);
    if (id == ID_FRAME) frameControl = hwnd;
}

// Runs inside WM_CREATE, so the controls exist before CreateWindow returns to WinMain. Positions
// are client pixels of the parent.
void CreateControls(HWND hwnd) {
    Control(hwnd, "STATIC", "Boutons :", SS_LEFT, 16, 16, 120, 20, -1);
    Control(hwnd, "BUTTON", "&Bouton", WS_TABSTOP | BS_PUSHBUTTON, 16, 40, 100, 28, ID_PUSH);
    Control(hwnd, "BUTTON",
            "Par &d\xE9"
            "faut",
            WS_TABSTOP | BS_DEFPUSHBUTTON, 128, 40, 100, 28, ID_DEFAULT);
    Control(hwnd, "BUTTON", "D\xE9sactiv\xE9", WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 240, 40, 100, 28, ID_DISABLED);
    Control(hwnd, "STATIC", "Zone de saisie :", SS_LEFT, 16, 84, 200, 20, -1);
    Control(hwnd, "EDIT", "C:\\QUILLBROOK\\INSTALLATION", WS_BORDER | WS_TABSTOP, 16, 106, 324, 26, ID_EDIT);
    Control(hwnd, "EDIT", DESCRIPTION, WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 16, 146,
            324, 120, ID_MULTILINE);
    Control(hwnd, "STATIC",
            "SS_LEFT : un texte statique qui passe \xE0 la ligne aux espaces, "
            "avec une lettre &soulign\xE9"
            "e.",
            SS_LEFT, 360, 16, 200, 64, ID_WRAPPED);
    Control(hwnd, "STATIC", " Copie de : C:\\QUILLBROOK\\INSTALLATION\\PROGRAMME\\LISEZMOI.TXT",
            WS_BORDER | SS_LEFTNOWORDWRAP, 360, 96, 200, 20, ID_STATUS);
    Control(hwnd, "STATIC", "", WS_DLGFRAME | SS_BLACKFRAME, 360, 132, 200, 24, ID_FRAME);
    // The text "#100" names the icon resource by number, the same one WinMain loads for the window
    // class.
    Control(hwnd, "STATIC", "#100", SS_ICON, 360, 176, 32, 32, ID_ICON);
    Control(hwnd, "STATIC", "SS_ICON : l'ic\xF4ne 100", SS_LEFT, 404, 184, 156, 20, -1);
    Control(hwnd, "BUTTON", "&Question", WS_TABSTOP | BS_PUSHBUTTON, 16, 290, 100, 28, ID_QUESTION);
    Control(hwnd, "BUTTON", "&Erreur", WS_TABSTOP | BS_PUSHBUTTON, 128, 290, 100, 28, ID_ERROR);
    Control(hwnd, "BUTTON", "Dialo&gue", WS_TABSTOP | BS_PUSHBUTTON, 240, 290, 100, 28, ID_DIALOG);
}

// Fills the black frame like the wizard's progress bar: 40 % blue.
void PaintFrameFill() {
    RECT r;
    GetClientRect(frameControl, &r);
    // One pixel is left on each side so that the fill does not cover the black border.
    RECT inner = {static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.right - 1),
                  static_cast<int16_t>(r.bottom - 1)};
    // The share is in thousandths, multiplied before dividing to keep precision. With a client
    // width of 200, inner runs from 1 to 199 and split is 1 + 198 * 400 / 1000 = 80.
    int16_t split = static_cast<int16_t>(inner.left + (inner.right - inner.left) * 400 / 1000);
    HDC dc = GetDC(frameControl);
    // FillRect leaves out the right and bottom edges, so two rectangles that share split neither
    // overlap nor leave a gap.
    RECT blue = {inner.left, inner.top, split, inner.bottom};
    RECT white = {split, inner.top, inner.right, inner.bottom};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &blue, brush);
    DeleteObject(brush);
    brush = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &white, brush);
    DeleteObject(brush);
    ReleaseDC(frameControl, dc);
}

// Works from the outer window rectangle, caption included. A 584 by 370 window on a 640 by 480
// screen goes to (28, 55).
void CentreOnScreen(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    int16_t x = static_cast<int16_t>((GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    int16_t y = static_cast<int16_t>((GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
    // SWP_NOSIZE makes the two zero sizes ignored; without it the window would collapse.
    SetWindowPos(hwnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returning TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE elsewhere
// leaves the message to its default handling.
BOOL GalleryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CentreOnScreen(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL))
        EndDialog(dialog, static_cast<int16_t>(wParam));
    return FALSE;
}

// The answers of the boxes and the dialog are dropped, so each button only shows its window. Ids
// of other controls fall through to default and do nothing.
void OnCommand(HWND hwnd, WPARAM id) {
    switch (id) {
        case ID_QUESTION:
            MessageBox(hwnd,
                       "Une erreur s'est produite lors de l'extraction de C:\\QUILLBROOK\\LISEZMOI.TXT "
                       "(ce fichier est peut-\xEAtre en service).  Voulez-vous r\xE9"
                       "essayer de copier le fichier ?",
                       "Erreur lors de l'extraction", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
            break;
        case ID_ERROR:
            MessageBox(hwnd,
                       "L'utilitaire n'a pas pu cr\xE9"
                       "er le dossier C:\\QUILLBROOK.  "
                       "Veuillez entrer un autre nom de dossier.",
                       "Erreur de cr\xE9"
                       "ation de dossier",
                       MB_OK | MB_ICONHAND);
            break;
        case ID_DIALOG: DialogBox(instance, MAKEINTRESOURCE(IDD_GALLERY_DIALOG), hwnd, GalleryDialogProc); break;
        default: break;
    }
}

LRESULT GalleryProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: CreateControls(hwnd); return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // Nothing is drawn between the pair, but it validates the update region; without it
            // WM_PAINT would keep coming. The bar is then drawn through the frame control's own
            // DC.
            BeginPaint(hwnd, &paint);
            EndPaint(hwnd, &paint);
            PaintFrameFill();
            return 0;
        }
        case WM_COMMAND: OnCommand(hwnd, wParam); return 0;
        // Makes GetMessage return zero, which ends the loop in WinMain.
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int16_t WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int16_t) {
    instance = hInstance;
    // The window class paints its background with this brush, so it is deleted only after the
    // message loop has ended.
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    WNDCLASS windowClass = {};
    windowClass.lpfnWndProc = GalleryProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(100));
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    windowClass.hbrBackground = face;
    windowClass.lpszClassName = GALLERY_CLASS;
    if (RegisterClass(&windowClass) == 0) return 0;
    // Created without WS_VISIBLE at (0, 0), then centred and only then shown, so it does not
    // appear in the corner first.
    HWND hwnd = CreateWindow(GALLERY_CLASS, "Galerie des contr\xF4les", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 584,
                             370, 0, 0, instance, nullptr);
    if (hwnd == 0) return 0;
    CentreOnScreen(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    DeleteObject(face);
    // After WM_QUIT, wParam holds the value given to PostQuitMessage, here 0.
    return static_cast<int16_t>(msg.wParam);
}
