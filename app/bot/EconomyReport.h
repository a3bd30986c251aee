#pragma once
// The economy of one run, sampled over game time: balance, the revenue label's figure, the
// income actually credited, purchases with their prices, and the pizzas the hub turned away.
// Written as CSV files, a JSON of the headline figures and a self-contained HTML page whose plots
// are SVG drawn here (no script or font from anywhere else). Franchises split the run into runs
// of a fresh factory: each is marked on every plot, and the figures give each run's times.
// - Samples are taken at a fixed game-time period chosen from the run's length, so a long run
//   keeps at most about 20 000 rows.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/bot/Autoplay.h"

namespace eng {
class World;
}

class EconomyReport {
  public:
    struct Sample {
        double time = 0.0;
        double balance = 0.0;
        double revenue = 0.0;   // the machine sum that prices and rewards are made from
        double shown = 0.0;     // the revenue label's figure
        double income = 0.0;    // coins credited per second since the previous sample
        double produced = 0.0;  // production credits (hub landings and hand-overs) so far
        double spent = 0.0;     // coins spent so far
        std::int64_t arrived = 0, refused = 0, dropped = 0;  // pizzas at the hub so far
    };

    // `seconds`: the run's planned length, which sets the sampling period.
    EconomyReport(double seconds, std::string policy);

    void AfterFrame(const eng::World& world);
    // The run has ended: one more sample at its last frame.
    void Finish(const eng::World& world);
    void AddPurchase(const AutoplayPurchase& p) { purchases_.push_back(p); }
    void AddFranchise(const AutoplayFranchise& f) { franchises_.push_back(f); }

    // The headline figures (also written as summary.json).
    nlohmann::json Figures() const;
    // Writes economy.csv, purchases.csv, summary.json and report.html into `dir`; false with
    // `error` set when a file cannot be written.
    bool Write(const std::filesystem::path& dir, std::string& error) const;

    const std::vector<Sample>& samples() const { return samples_; }
    const std::vector<AutoplayPurchase>& purchases() const { return purchases_; }

  private:
    void sample(const eng::World& world);
    std::string html() const;
    nlohmann::json runs(double end) const;
    void franchiseTargets(nlohmann::json& f) const;

    double period_;
    std::string policy_;
    double nextSample_ = 0.0;
    double lastCredited_ = 0.0;
    double lastTime_ = 0.0;
    std::int64_t videosWatched_ = 0;
    std::vector<Sample> samples_;
    std::vector<AutoplayPurchase> purchases_;
    std::vector<AutoplayFranchise> franchises_;
};
