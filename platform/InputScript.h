// Test hooks above raw input: controls addressed by dialog and control id, and
// input scripts, text files that a headless run replays step by step whenever
// the program waits for input.
//
// Script lines ('#' starts a comment; words are separated by blanks; texts in
// double quotes with \n \t \\ \" escapes):
//   click DIALOG CONTROL      left click in the middle of control CONTROL of the
//                             newest visible dialog made from template DIALOG
//   type "text"               typed into the focused control
//   key NAME                  press and release: VK_RETURN, VK_TAB, VK_F1, A, …
//   chord MOD NAME            NAME with VK_SHIFT, VK_CONTROL or VK_MENU held
//   mouse X Y | press | release   the pointer at a screen point, the left button
//   answer box ID             the next message box answers IDOK, IDYES, …
//   answer file "path"        the next file dialog chooses path; answer file cancel
//   screenshot NAME           the screen as NAME.png in the screenshot folder
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

// The newest visible dialog made from the template, null for none.
win::HWND FindDialogByTemplate(int templateId);
// Clicks the control in its middle; false when there is no such control.
bool ClickControl(int dialogTemplateId, int controlId);

// Queues the script's steps (QueueInputStep). False with "path:line: message"
// when a line is malformed; nothing is queued then.
bool LoadInputScript(const std::string& path, const std::string& screenshotDir, std::string& error);
bool ParseInputScript(const std::string& text, const std::string& name, const std::string& screenshotDir,
                      std::string& error);
// What went wrong while steps ran (a control that did not exist, a screenshot
// that could not be written), and the message boxes and file dialogs that
// appeared with no answer queued.
std::vector<std::string> InputScriptFailures();
// Clears the steps, the failures and every answer queue and record of the
// message boxes and common dialogs.
void ResetInputScript();

} // namespace platform
