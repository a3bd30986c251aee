#pragma once
// The window client's loop: real time, SDL2 input, drawing. Returns the exit status.
#include "app/session/GameSession.h"
#include "app/session/Options.h"

int RunWindowClient(GameSession& session, const Options& options);
