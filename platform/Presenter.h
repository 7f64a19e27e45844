// What shows the virtual screen and delivers input: the headless presenter
// (tests, scripted runs) and the screen presenter (one SDL2 window).
#pragma once

#include <functional>
#include <memory>

#include "platform/Surface.h"

namespace platform {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Blocks until input has been delivered through Input.h or, with a timeout
    // of 0 or more, until that many milliseconds have passed. False when no
    // input can arrive any more and there is no timeout (the run is over).
    virtual bool waitInput(int timeoutMs) = 0;
    // Delivers pending input without blocking.
    virtual void pollInput() = 0;
    virtual void present(const Surface& screen) = 0;
    // What the presenter shows now, read back from the device.
    virtual bool readBack(Surface& out) = 0;
    virtual bool native() const = 0;
};

std::unique_ptr<Presenter> MakeHeadlessPresenter();
// Null when no native window can be opened.
std::unique_ptr<Presenter> MakeScreenPresenter(const char* title, int width, int height);

// Headless input script: steps run one at a time whenever the queue runs dry
// and the program waits for input (GetMessage, WaitMessage).
void QueueInputStep(std::function<void()> step);
void ClearInputSteps();
size_t PendingInputSteps();

} // namespace platform
