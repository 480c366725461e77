// The gallery's resource table: the program's icon and one dialog, built
// with the same template builder as the program's own dialogs.
#include "gallery_resources.h"

#include "platform/resource.h"
#include "resources/dialog_template.h"
#include "resources/icon_program.h"

namespace {

constexpr DWORD PUSH = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// Differs from PUSH only in the default style, which lets Enter press the button; one button per
// dialog should have it.
constexpr DWORD DEFAULT_PUSH = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;

// Order matters: Tab follows it, and the "&Nom :" label must stand right before the edit field,
// since a static control's mnemonic moves the focus to the next control that takes it. Buttons
// span 45 to 95 and 105 to 155, leaving 45 units either side of the 200 wide dialog.
constexpr DialogItemTable galleryDialogItems[] = {
    //           id                text                                          style                                          x    y   cx   cy
    DialogIcon(-1, 100, WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 18, 20),
    DialogStatic(-1, "Un dialogue construit depuis un mod\xE8le, avec la police 8 points \"MS Sans Serif\".",
                 WS_CHILD | WS_VISIBLE | SS_LEFT, 40, 10, 150, 24),
    DialogStatic(-1, "&Nom :", WS_CHILD | WS_VISIBLE | SS_LEFT, 40, 40, 30, 10),
    DialogEdit(IDC_GALLERY_NAME, "Quillbrook", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 72, 38, 118, 13),
    DialogButton(IDOK, "OK", DEFAULT_PUSH, 45, 62, 50, 14),
    DialogButton(IDCANCEL, "Annuler", PUSH, 105, 62, 50, 14),
};
// DS_SETFONT goes with the point size and face given below; dialog units scale with that font, so
// changing it resizes the whole layout.
constexpr DialogTable galleryDialog = {WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                                       0,
                                       0,
                                       200,
                                       84,
                                       "Dialogue de la galerie",
                                       8,
                                       "MS Sans Serif",
                                       galleryDialogItems};
constexpr auto galleryDialogBytes = DIALOG_TEMPLATE_BYTES(galleryDialog);

// The icon's number, 100, is the one the dialog's icon item names, so change both together.
const ResourceEntry galleryResources[] = {
    {RT_ICON_PICTURE, 100, programIconPicture, programIconPictureSize},
    {RT_DIALOG, IDD_GALLERY_DIALOG, galleryDialogBytes.data(), galleryDialogBytes.size()},
};

}  // namespace

// The count, now 2, follows the array when rows are added.
const ResourceTable moduleResources = {galleryResources, sizeof galleryResources / sizeof galleryResources[0]};
