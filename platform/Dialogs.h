// The dialog manager: dialogs made from templates (ResourceTables.h), their
// controls in template order, dialog units, and the keyboard interface of
// IsDialogMessageA. Dialogs are modeless; the caller runs the loop.
#pragma once

#include "platform/Messages.h"
#include "platform/ResourceTables.h"
#include "platform/WinTypes.h"

namespace win {

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Window words of a dialog: the result of the last message a dialog procedure
// answered, the procedure, and a word for the caller.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LONG_PTR));
constexpr int DWLP_USER = static_cast<int>(2 * sizeof(LONG_PTR));

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr LRESULT DC_HASDEFID = 0x534B;

// Creates the dialog and its controls, sends WM_INITDIALOG (wParam the first
// tab stop, lParam = param) and returns; null when the template is missing or a
// control cannot be made. Shown only when the template has WS_VISIBLE.
HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM param);
// The same from a template in memory (the layer's own dialogs build theirs).
HWND CreateDialogIndirectParamA(HINSTANCE instance, const platform::ResDialog* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param);
// Low word: average character width, high word: character height of the system font.
LONG GetDialogBaseUnits();
// Dialog units of the dialog's font to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The field's number; *translated (when given) FALSE and 0 when it is not a
// number or does not fit. Blanks around the number are allowed.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Handles the keyboard interface for messages of the dialog and its controls
// (dispatching them); FALSE for messages of other windows.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace win
