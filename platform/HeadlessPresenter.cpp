// The headless presenter: the screen stays in memory; input comes from the
// queued script steps.
#include <chrono>
#include <deque>
#include <thread>

#include "platform/Presenter.h"

namespace platform {
namespace {

// Allocated on first use and not destroyed, so the queue stays usable while other static objects
// are torn down at exit.
std::deque<std::function<void()>>& Steps()
{
    static std::deque<std::function<void()>>* steps = new std::deque<std::function<void()>>;
    return *steps;
}

class HeadlessPresenter : public Presenter {
public:
    // Runs at most one step per call, at once and whatever the timeout. False means an endless
    // wait with no step queued, which nothing here could end.
    bool waitInput(int timeoutMs) override
    {
        if (Steps().empty()) {
            if (timeoutMs < 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));  // a timer is due then
            return true;
        }
        // Taken out of the queue before it runs, since a step may itself queue or clear steps.
        std::function<void()> step = std::move(Steps().front());
        Steps().pop_front();
        step();
        return true;
    }
    void pollInput() override {}
    // Keeps a copy, so readBack gives the last presented screen even if the caller draws on.
    void present(const Surface& screen) override { shown_ = screen; }
    bool readBack(Surface& out) override
    {
        out = shown_;
        return true;
    }
    bool native() const override { return false; }

private:
    Surface shown_;
};

} // namespace

std::unique_ptr<Presenter> MakeHeadlessPresenter() { return std::make_unique<HeadlessPresenter>(); }

void QueueInputStep(std::function<void()> step) { Steps().push_back(std::move(step)); }
void ClearInputSteps() { Steps().clear(); }
size_t PendingInputSteps() { return Steps().size(); }

} // namespace platform
