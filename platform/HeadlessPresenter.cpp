// The headless presenter: the screen stays in memory; input comes from the
// queued script steps.
#include <deque>

#include "platform/Presenter.h"

namespace platform {
namespace {

std::deque<std::function<void()>>& Steps()
{
    static std::deque<std::function<void()>>* steps = new std::deque<std::function<void()>>;
    return *steps;
}

class HeadlessPresenter : public Presenter {
public:
    bool waitInput() override
    {
        if (Steps().empty())
            return false;
        std::function<void()> step = std::move(Steps().front());
        Steps().pop_front();
        step();
        return true;
    }
    void pollInput() override {}
    void present(const Surface&) override {}
    bool native() const override { return false; }
};

} // namespace

std::unique_ptr<Presenter> MakeHeadlessPresenter() { return std::make_unique<HeadlessPresenter>(); }

void QueueInputStep(std::function<void()> step) { Steps().push_back(std::move(step)); }
void ClearInputSteps() { Steps().clear(); }
size_t PendingInputSteps() { return Steps().size(); }

} // namespace platform
