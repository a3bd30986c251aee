#pragma once
// The headless runner: the game on a simulated clock, as fast as the machine allows, until the
// run's seconds are over or something asks to quit.
#include "app/session/GameSession.h"
#include "app/session/Options.h"

class EconomyReport;

// Seconds a run lasts when --seconds is not given.
inline constexpr double kDefaultRunSeconds = 3600.0;

// report: fed after every frame and finished at the end, or null.
int RunHeadless(GameSession& session, const Options& o, EconomyReport* report);
