#pragma once
// The window client's loop: real time, SDL2 input, drawing. Returns the exit status.
#include "app/GameSession.h"
#include "app/Options.h"

int RunWindowClient(GameSession& session, const Options& options);
