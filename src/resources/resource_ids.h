// Ids of the program's resources and of the controls of its dialogs.
#pragma once

// The program's icon.
#define IDI_PROGRAM 100

// Dialog templates.
#define IDD_CANCELCONFIRM 107
#define IDD_OVERWRITE 108

// Controls of the cancel confirmation.
#define IDC_ABORT 108
#define IDC_CONTINUE 109

// Controls of the overwrite question.
#define IDC_OW_TEXT 112
#define IDC_OW_YES 113
#define IDC_OW_YESALL 114
#define IDC_OW_NO 115
