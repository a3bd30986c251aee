// A callback that throws is logged and the frame goes on, wherever the callback runs from.
#include "engine/core/Callback.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::Probe;

// Collects the error lines logged during its lifetime. The observer holds this object's address,
// so it must stay where it was built; the destructor takes the observer off before the lines are
// gone.
struct ErrorLines {
    ErrorLines() {
        id = eng::Log::addObserver([this](eng::LogLevel level, std::string_view line) {
            if (level == eng::LogLevel::Error) lines.emplace_back(line);
        });
    }
    ~ErrorLines() { eng::Log::removeObserver(id); }
    std::vector<std::string> lines;
    int id = 0;
};

eng::Callback throwing(Probe* owner) {
    return eng::Callback::make(owner, [](Probe&) { throw std::runtime_error("boom"); });
}

TEST(CallbackGuardTest, EveryKindOfCallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
    eng::World world;
    // The object's name matters: the logged error must quote it as 'Owner', so the failing
    // callback can be traced to its object.
    Probe& owner = world.CreateObject("Owner").AddComponent<Probe>();
    eng::GameObject& target = world.CreateObject("Target");
    int after = 0;
    // Counts into one local shared by all the cases, which is why the loop sets it back to 0 each
    // time.
    const eng::Callback counting = eng::Callback::make(&owner, [&after](Probe&) { ++after; });

    struct Case {
        const char* name;
        // A plain function pointer is enough because the arming lambdas capture nothing; all they
        // need comes in as arguments.
        void (*arm)(eng::World&, eng::GameObject&, Probe&, eng::Callback, eng::Callback);
    };
    const Case cases[] = {
        {"tween completion",
         [](eng::World& w, eng::GameObject& t, Probe&, eng::Callback bad, eng::Callback good) {
             // Both tweens last 0.1 s, so the failing completion and the good one fall due
             // together.
             w.tweens().DOMove(t, {1, 0, 0}, 0.1f).OnComplete(bad);
             w.tweens().DOMove(t, {2, 0, 0}, 0.1f).OnComplete(good);
         }},
        {"sequence callback",
         [](eng::World& w, eng::GameObject&, Probe&, eng::Callback bad, eng::Callback good) {
             w.tweens().Sequence().AppendInterval(0.05f).AppendCallback(bad).AppendCallback(good);
         }},
        {"delayed call",
         [](eng::World& w, eng::GameObject&, Probe&, eng::Callback bad, eng::Callback good) {
             // Takes the time at which the call is due, not a delay, hence the current time plus
             // 0.05.
             w.invokes().Add(bad, w.time().time + 0.05);
             w.invokes().Add(good, w.time().time + 0.05);
         }},
        {"button listener",
         [](eng::World& w, eng::GameObject&, Probe&, eng::Callback bad, eng::Callback good) {
             auto& b = w.CreateObject("Button").AddComponent<eng::Button>();
             b.AddListener(bad);
             b.AddListener(good);
             // Pressed while arming, outside world.Frame, so an exception that got out of Press
             // would fail the test before its first frame.
             b.Press();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        after = 0;
        // Made anew for each case and before arming, so it also catches errors logged by the
        // press, and its single line belongs to this case.
        ErrorLines log;
        c.arm(world, target, owner, throwing(&owner), counting);
        // 20 frames are a third of a second, well past the 0.1 s and 0.05 s used above.
        for (int i = 0; i < 20; ++i) world.Frame(1.0 / 60);  // no exception leaves the frame
        EXPECT_EQ(after, 1) << "the call after the failing one still runs";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("boom"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("'Owner'"), std::string::npos) << log.lines[0];
    }
}

}  // namespace
