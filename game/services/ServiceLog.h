#pragma once
// The service layer's diagnostic lines: ":* " and the text, written to the engine log only
// while the service manager's OnScreenLogs is on.
#include <fmt/format.h>

#include "engine/core/Log.h"

bool ServiceLogsOn();

template <class... A>
void ServiceLog(fmt::format_string<A...> f, A&&... a) {
    if (!ServiceLogsOn()) return;
    fmt::memory_buffer buf;
    fmt::format_to(std::back_inserter(buf), ":* ");
    fmt::format_to(std::back_inserter(buf), f, std::forward<A>(a)...);
    eng::Log::write(eng::LogLevel::Info, std::string_view(buf.data(), buf.size()));
}
