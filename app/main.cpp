// slicework: the desktop window client (app/desktop), or with --headless the same game on a
// simulated clock (app/headless); both drive one session (app/session).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/bot/EconomyReport.h"
#include "app/desktop/WindowClient.h"
#include "app/headless/HeadlessRunner.h"
#include "app/session/GameSession.h"
#include "app/session/Options.h"
#include "app/session/Script.h"
#include "engine/core/InputCheck.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

namespace {

int writeSummary(const nlohmann::json& summary, const std::string& target) {
    // Keys and texts come from the store, which may hold any bytes: never fail on them.
    const std::string text =
        summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (target == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::ofstream out(target);
    // Flushed and closed here: a full disk shows now, not silently in the destructor.
    if (!out || !(out << text) || !out.flush() || (out.close(), out.fail())) {
        std::fprintf(stderr, "slicework: cannot write the summary to %s\n", target.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const Options& o = *parsed.options;
    std::vector<ScriptCommand> script;
    if (!o.script.empty()) {
        std::string problem;
        const std::optional<std::string> text =
            eng::ReadInputFile(o.script, kMaxScriptBytes, problem);
        if (!text) {
            std::fprintf(stderr, "slicework: --script: %s %s\n", o.script.c_str(), problem.c_str());
            return 2;
        }
        ScriptParse sp = ParseScript(*text);
        if (!sp.error.empty()) {
            std::fprintf(stderr, "slicework: %s: %s\n", o.script.c_str(), sp.error.c_str());
            return 2;
        }
        script = std::move(sp.commands);
    }
    try {
        GameSession session(o, std::move(script));
        if (o.listObjects) {
            eng::Log::setStderr(false);
            for (const auto& p : session.GameSceneObjectPaths()) std::printf("%s\n", p.c_str());
            return 0;
        }
        std::unique_ptr<EconomyReport> report;
        if (!o.report.empty()) {
            report = std::make_unique<EconomyReport>(o.seconds.value_or(kDefaultRunSeconds),
                                                     o.autoplay.empty() ? "script" : o.autoplay);
        }
        if (!o.autoplay.empty()) {
            AutoplayPolicy policy = AutoplayPolicy::Greedy;
            ParseAutoplayPolicy(o.autoplay, policy);
            auto bot = std::make_unique<Autoplay>(policy, o.seed);
            if (report) {
                bot->onPurchase = [r = report.get()](const AutoplayPurchase& p) {
                    r->AddPurchase(p);
                };
                bot->onFranchise = [r = report.get()](const AutoplayFranchise& f) {
                    r->AddFranchise(f);
                };
            }
            session.SetAutoplay(std::move(bot));
        }
        const int rc =
            o.headless ? RunHeadless(session, o, report.get()) : RunWindowClient(session, o);
        // Read while the scene stands; the preferences once its end has stored what it stores.
        nlohmann::json summary;
        if (!o.summary.empty()) summary = session.Summary();
        session.Shutdown();
        const nlohmann::json save = session.SaveSummary();
        if (!o.summary.empty()) {
            summary["prefs"] = session.PrefsSummary();
            // Taken after the last flush, whose failures count too.
            summary["counters"]["errors_logged"] = eng::Log::errorCount();
            summary["save"] = save;
            const int s = writeSummary(summary, o.summary);
            if (s != 0) return s;
        }
        if (report) {
            std::string error;
            if (!report->Write(o.report, error)) {
                std::fprintf(stderr, "slicework: %s\n", error.c_str());
                return 1;
            }
        }
        if (rc == 0 && !save["saved"].get<bool>()) {
            std::fprintf(stderr, "slicework: progress of this run was not saved (%s)\n",
                         save["problem"].get<std::string>().c_str());
            return 1;
        }
        return rc;
    } catch (const eng::SceneError& e) {
        // Bad input, like a bad option: the scene is refused before it could run and save.
        std::fprintf(stderr, "slicework: the scene cannot be loaded: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slicework: %s\n", e.what());
        return 1;
    } catch (...) {
        // Caught so that the stack unwinds: the session's end writes the store on the way.
        std::fprintf(stderr, "slicework: the run ended on an unexpected error\n");
        return 1;
    }
}
