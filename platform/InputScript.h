// Input scripts: a text file of input events and screenshot points that the
// headless presenter plays one line at a time whenever the program waits for
// input. One event a line, words separated by blanks, '#' starts a comment:
//   move X Y              mouse to a screen point
//   down B / up B         button B: left, right or middle
//   click X Y [B]         move, press and release (left by default)
//   key K / keydown K / keyup K
//                         virtual key K: a number (0x.. allowed), a letter or
//                         digit, or a name: RETURN ESCAPE TAB BACK SPACE DELETE
//                         LEFT RIGHT UP DOWN HOME END SHIFT CONTROL MENU F1..F12
//                         (also with the prefix VK_); key messages only, so
//                         a letter key types no character
//   type TEXT             the rest of the line (UTF-8) as typed text
//   control D C           a click in the middle of control C of the newest
//                         visible dialog made from template D
//   answer box ID         the next message box answers ID: IDOK, IDYES, IDNO, …
//   answer file PATH      the file dialog on the screen, or else the next one,
//                         chooses PATH; "cancel" cancels
//   screenshot PATH       the screen as a PNG (PATH ends in .png) or PPM file
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

// Queues the script's events; false with a message naming the line for the
// first line that cannot be read (nothing is queued then).
bool QueueInputScript(const std::string& text, std::string* error);
bool QueueInputScriptFile(const std::string& path, std::string* error);

// The newest visible dialog made from the template, null for none.
win::HWND FindDialogByTemplate(int templateId);
// Clicks the control in its middle; false when there is no such control.
bool ClickControl(int dialogTemplateId, int controlId);

// What went wrong while steps ran (a control that did not exist, a screenshot
// that could not be written), and the message boxes and common dialogs that
// appeared with no answer and nobody to answer them.
std::vector<std::string> InputScriptFailures();
// Clears the steps, the failures and every answer queue and record of the
// message boxes and common dialogs.
void ResetInputScript();

} // namespace platform
