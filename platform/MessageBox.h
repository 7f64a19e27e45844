// MessageBoxA: our own box with an icon, the text and a row of buttons, run in
// its own nested loop. Tests and scripted runs answer boxes from a queue.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace win {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;

// The pressed button's id (IDOK, IDCANCEL, IDYES, IDNO, …). Escape and the
// close box give IDCANCEL where the box has a Cancel button.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

} // namespace win

namespace platform {

struct MessageBoxShown {
    std::string text, caption;
    win::UINT type;
    int answer;
    bool queued;  // answered from the queue
};

// The next box takes this answer without showing itself.
void QueueMessageBoxAnswer(int answer);
size_t PendingMessageBoxAnswers();
// Every box asked for, and the boxes that nobody answered: with no queued
// answer the real box shows, and when no input can arrive (a headless run with
// nothing scripted) it ends unanswered with its cancel answer.
const std::vector<MessageBoxShown>& MessageBoxesShown();
int UnansweredMessageBoxes();
void ResetMessageBoxes();

} // namespace platform
