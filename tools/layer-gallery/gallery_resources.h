// The gallery's own resources: the program's icon (100) and a dialog.
#pragma once

#define IDD_GALLERY_DIALOG 300
#define IDC_GALLERY_NAME 301
