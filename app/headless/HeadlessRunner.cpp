/*
 * Steps a session frame by frame with a fixed frame time, feeding the report after each one.
 */
#include "app/headless/HeadlessRunner.h"

#include "app/bot/EconomyReport.h"
#include "app/session/StartupClock.h"
#include "engine/ui/ScreenButtons.h"

int RunHeadless(GameSession& session, const Options& o, EconomyReport* report) {
    eng::World& world = session.world();
    session.Start();
    // Ten frames of 0.1 s add up to 0.9999999999999999; the 1e-9 taken off the limit below
    // prevents an eleventh.
    const double limit = o.seconds.value_or(kDefaultRunSeconds);
    StartupClock startup;
    // Seconds since launch, which a paused factory does not stop.
    while (!session.quitRequested() && world.time().unscaledTime < limit - 1e-9) {
        session.BeforeFrame();
        if (session.quitRequested()) break;
        eng::PressScreenButtons(world);
        startup.FrameStarting(world);
        world.Frame(o.frameTime);
        startup.FrameEnded();
        if (report) report->AfterFrame(world);
    }
    if (report) report->Finish(world);
    return 0;
}
