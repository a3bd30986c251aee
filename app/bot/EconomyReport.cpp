/*
 * Samples the game's economy over a bot run and turns the samples, with the purchases and
 * franchises handed in, into headline figures, CSV tables and an HTML page. AfterFrame takes a
 * sample whenever the period has passed and Finish adds the closing one; both go through one
 * private sampler that keeps the previous credited total and time, so that income comes out as a
 * rate. Everything after that is computed from the three stored lists without changing them, so
 * Finish and the last added event must come before the figures are asked for. The purchase and
 * franchise lists are walked as added, so they must be in time order. The writer and the page each
 * ask for the figures afresh.
 */
#include "app/bot/EconomyReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "app/bot/SvgPlot.h"
#include "engine/core/World.h"
#include "game/delivery/Delivered.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/CoinManager.h"
#include "game/services/RewardedAdManager.h"

namespace {

// Stops the per-frame sampling; the closing sample is added past this limit, so the list can hold
// one more.
constexpr std::size_t kMaxSamples = 20000;
// A guide for thinning, not a hard limit: the stride is a whole-number quotient, so 2999 samples
// still give stride 1 and are drawn in full, while 20000 give stride 13 and 1539 points.
constexpr std::size_t kMaxPlotPoints = 1500;
constexpr double kFirstHalfHour = 1800.0;
constexpr double kRefusalWindow = 600.0;
constexpr std::int64_t kRefusalWindowMin = 20;  // pizzas, for a share worth reading
// Targets the balance is checked against.
constexpr double kMaxWaitFirstHalfHour = 90.0;
// The two shares here are fractions of one, so 0.25 is the "at most 25%" of the target's text. The
// rule texts are written out by hand further down and must be changed together with these numbers.
constexpr double kMaxVideoValueShare = 0.25;
constexpr double kMaxTurnedAwayShare = 0.05;
constexpr double kFirstFranchiseFrom = 3.0 * 3600.0;
constexpr double kFirstFranchiseTo = 6.0 * 3600.0;
constexpr double kMaxRunShare = 0.6;
constexpr double kMaxFirstPurchaseAfterFranchise = 10.0;
constexpr double kMaxWithoutAnything = 30.0 * 60.0;
constexpr double kMaxShownOff = 0.25;  // shown revenue against a minute's production

// Six significant digits, so large amounts are rounded and turn to exponent form: 1234567 is
// written as 1.23457e+06.
std::string csvNumber(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Purchases that unlock something, in time order.
bool isUnlock(const AutoplayPurchase& p) {
    return p.kind == "unlock" || p.kind == "line";
}

// Escapes text content only. Quotes pass through unchanged, so the result does not belong inside
// an attribute value.
std::string escapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// The period is at least one game second: 600 s planned gives 1 s, 36000 s gives 36000 / 20000 =
// 1.8 s. The reserve below reads period_, which works because period_ is declared first and so is
// initialised before the body runs.
EconomyReport::EconomyReport(double seconds, std::string policy)
    : period_(std::max(1.0, seconds / static_cast<double>(kMaxSamples))),
      policy_(std::move(policy)) {
    samples_.reserve(std::min(kMaxSamples + 2, static_cast<std::size_t>(seconds / period_) + 2));
}

void EconomyReport::AfterFrame(const eng::World& world) {
    // The small tolerance keeps rounding in the clock from pushing a due sample to the next frame.
    if (world.time().time + 1e-9 < nextSample_ || samples_.size() >= kMaxSamples) return;
    // Counted from the current frame and not from the previous due time, so samples lie at least a
    // period apart and a long frame is not followed by a burst of catch-up samples.
    nextSample_ = world.time().time + period_;
    sample(world);
}

void EconomyReport::Finish(const eng::World& world) {
    // Skips the closing sample if the last frame was already sampled, which would give two rows
    // with the same time. The sample limit is not checked here, so the run's end is recorded even
    // when the list is full.
    if (!samples_.empty() && samples_.back().time >= world.time().time) return;
    sample(world);
}

void EconomyReport::sample(const eng::World& world) {
    const double now = world.time().time;
    const CoinManager* ledger = CoinManager::instance.tryGet();
    // Without the ledger no row is added and the previous total and time stay as they were, so the
    // next income figure spans the whole gap.
    if (!ledger) return;
    Sample s;
    s.time = now;
    s.balance = ledger->balance();
    s.revenue = ledger->revenuePerSec;
    if (const CoinGenerationSpeed* speed = CoinGenerationSpeed::Instance.tryGet()) {
        s.shown = speed->ShownRevenue();
        s.produced = speed->productionCredited();
    }
    if (const RewardedAdManager* ads = RewardedAdManager::_instance.tryGet()) {
        // Kept outside the sample because only the latest count is reported; it has no column in
        // the CSV.
        videosWatched_ = ads->rewardsReceived();
    }
    const double credited = ledger->coinsCredited();
    // Income is the growth of the credited total, so spending does not lower it: from 1200 to 1290
    // coins over 1.8 s is 50 per second. The time check avoids a division by zero for a first
    // sample at time 0, which then only sets the starting total.
    s.income = now > lastTime_ ? (credited - lastCredited_) / (now - lastTime_) : 0.0;
    lastCredited_ = credited;
    lastTime_ = now;
    s.spent = ledger->coinsSpent();
    if (const Delivered* hub = Delivered::instance.tryGet()) {
        // These are running totals, so any figure for a stretch of time has to subtract the sample
        // at its start from the one at its end.
        s.arrived = hub->pizzasArrived();
        s.refused = hub->pizzasRefused();
        s.dropped = hub->pizzasDroppedAtHandOver();
    }
    samples_.push_back(s);
}

nlohmann::json EconomyReport::Figures() const {
    using nlohmann::json;
    json f;
    f["policy"] = policy_;
    const double end = samples_.empty() ? 0.0 : samples_.back().time;
    f["game_seconds"] = end;
    f["purchases"] = purchases_.size();
    f["videos_watched"] = videosWatched_;
    f["purchases_by_video"] = std::count_if(purchases_.begin(), purchases_.end(),
                                            [](const AutoplayPurchase& p) { return p.video; });
    double value = 0.0, byVideo = 0.0;
    for (const auto& p : purchases_) {
        value += p.value;
        if (p.video) byVideo += p.value;
    }
    // The share of value, not of count: one video purchase worth 300 among purchases worth 1200 in
    // total gives 0.25. With nothing of value bought it is 0, which avoids dividing by zero.
    f["video_value_share"] = value > 0.0 ? byVideo / value : 0.0;
    // Stays null until a purchase of kind "unlock" turns up, and the page shows null as "not
    // reached". Line purchases go to their own list and do not count as the first unlock.
    json first = nullptr;
    json lines = json::array();
    for (const auto& p : purchases_) {
        if (p.kind == "unlock" && first.is_null()) first = p.time;
        if (p.kind == "line") lines.push_back(p.time);
    }
    f["first_unlock_s"] = first;
    f["line_unlocks_s"] = lines;
    // The first run's: franchises start the lines over.
    f["all_lines_s"] = lines.size() >= 3 ? lines[2] : json(nullptr);
    // The longest wait for the next purchase within the first half hour, the wait from the
    // start and the wait after the last purchase included.
    const double horizon = std::min(end, kFirstHalfHour);
    double last = 0.0, gap = 0.0;
    for (const auto& p : purchases_) {
        if (p.time > horizon) break;
        gap = std::max(gap, p.time - last);
        last = p.time;
    }
    gap = std::max(gap, horizon - last);
    f["longest_wait_first_30_min_s"] = gap;
    // Over the whole run, but only waits that ended in a purchase; the time after the last
    // purchase is not part of this figure, unlike the one above.
    double longestAll = 0.0;
    last = 0.0;
    for (const auto& p : purchases_) {
        longestAll = std::max(longestAll, p.time - last);
        last = p.time;
    }
    f["longest_wait_s"] = longestAll;
    // Stretches with no income at all, from the first unlock on.
    double noIncome = 0.0, since = -1.0;
    const double from = first.is_null() ? 0.0 : first.get<double>();
    for (const auto& s : samples_) {
        if (s.time < from) continue;
        if (s.income <= 0.0) {
            if (since < 0.0) since = s.time;
            noIncome = std::max(noIncome, s.time - since);
        } else {
            since = -1.0;
        }
    }
    f["longest_without_income_s"] = noIncome;
    // Refusals: the whole run, the worst ten minutes, and each stage (number of lines).
    const Sample zero{};
    const Sample& final = samples_.empty() ? zero : samples_.back();
    f["pizzas_arrived"] = final.arrived;
    f["pizzas_refused"] = final.refused;
    f["pizzas_dropped_at_hand_over"] = final.dropped;
    // Turned away: refused at a full hub, and dropped at a hand-over the boy could not take.
    f["refused_share"] = final.arrived > 0 ? static_cast<double>(final.refused + final.dropped) /
                                                 static_cast<double>(final.arrived)
                                           : 0.0;
    double worst = 0.0, worstAt = 0.0;
    // The window's start only moves forward, so the search is a single pass. It stops at i at the
    // latest, since the time difference there is 0.
    std::size_t j = 0;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        while (samples_[i].time - samples_[j].time > kRefusalWindow) ++j;
        const auto arrived = samples_[i].arrived - samples_[j].arrived;
        // Too few arrivals make the share jumpy: with 3 pizzas a single refusal would already read
        // as 33%.
        if (arrived < kRefusalWindowMin) continue;
        // 200 arrivals in the window with 10 refused and 4 dropped give 14 / 200 = 0.07.
        const double share = static_cast<double>(samples_[i].refused - samples_[j].refused +
                                                 samples_[i].dropped - samples_[j].dropped) /
                             static_cast<double>(arrived);
        if (share > worst) worst = share, worstAt = samples_[j].time;
    }
    f["refused_share_worst_10_min"] = worst;
    f["refused_share_worst_10_min_from_s"] = worstAt;
    // Stages by the number of lines running; a franchise starts again from one.
    json stages = json::array();
    // Each entry is a stage's start time and its number of lines. Line purchases at 600 and 1500
    // s, a franchise at 4000 and a line at 4300 give (0, 1), (600, 2), (1500, 3), (4000, 1),
    // (4300, 2).
    std::vector<std::pair<double, int>> bounds{{0.0, 1}};
    {
        std::size_t fi = 0;
        int running = 1;
        for (const auto& p : purchases_) {
            // Merges the two time-ordered lists: franchises up to and including this purchase's
            // time go in first and set the count back to one, so a line bought at that very moment
            // counts for the new factory.
            for (; fi < franchises_.size() && franchises_[fi].time <= p.time; ++fi)
                bounds.emplace_back(franchises_[fi].time, running = 1);
            if (p.kind == "line") bounds.emplace_back(p.time, ++running);
        }
        // Franchises after the last purchase have no purchase to bring them in above.
        for (; fi < franchises_.size(); ++fi) bounds.emplace_back(franchises_[fi].time, 1);
    }
    // A closing bound that is not a stage itself. It lies past the end because stages leave out
    // their upper bound, and the last sample at exactly the end must still fall in the final
    // stage.
    bounds.emplace_back(end + 1.0, 0);
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        const Sample* a = nullptr;
        const Sample* b = nullptr;
        // Finds the first and last sample inside the stage, start included and next start
        // excluded. Both pointers are set together, so a stage without samples leaves both null,
        // its arrivals are 0 and the share below never reads them.
        for (const auto& s : samples_) {
            if (s.time < bounds[k].first) continue;
            if (s.time >= bounds[k + 1].first) break;
            if (!a) a = &s;
            b = &s;
        }
        // A franchise's new hub counts from nothing.
        const auto arrived = a ? std::max<std::int64_t>(0, b->arrived - a->arrived) : 0;
        stages.push_back(
            {{"lines", bounds[k].second},
             {"from_s", bounds[k].first},
             {"pizzas_arrived", arrived},
             {"refused_share",
              arrived > 0 ? static_cast<double>(b->refused - a->refused + b->dropped - a->dropped) /
                                static_cast<double>(arrived)
                          : 0.0}});
    }
    f["stages"] = stages;
    f["final_balance"] = final.balance;
    f["final_revenue_sum"] = final.revenue;
    f["final_revenue_label"] = final.shown;
    // The label against what production credited, minute by minute.
    double worstOff = 0.0, worstOffAt = 0.0;
    int minutesOff = 0, minutes = 0;
    std::size_t start = 0;
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        // Consecutive windows of at least a minute, each starting at the sample that closed the
        // one before. A remainder shorter than a minute at the end of the run is not judged.
        if (samples_[i].time - samples_[start].time < 60.0) continue;
        const double dt = samples_[i].time - samples_[start].time;
        const double produced = (samples_[i].produced - samples_[start].produced) / dt;
        double shown = 0.0;
        // The window's first sample is left out because it already counted in the previous window,
        // so the mean divides by i - start.
        for (std::size_t k = start + 1; k <= i; ++k) shown += samples_[k].shown;
        shown /= static_cast<double>(i - start);
        if (produced > 0.0) {
            // The relative error in either direction: 600 coins produced in 60 s is 10 per second,
            // and a mean label of 13 is off by 0.3, which counts as a minute off. Windows without
            // production are skipped, as there is nothing to divide by.
            const double off = std::abs(shown / produced - 1.0);
            ++minutes;
            if (off > kMaxShownOff) ++minutesOff;
            if (off > worstOff) worstOff = off, worstOffAt = samples_[start].time;
        }
        start = i;
    }
    f["shown_revenue_minutes"] = minutes;
    f["shown_revenue_minutes_off"] = minutesOff;
    f["shown_revenue_worst_off"] = worstOff;
    f["shown_revenue_worst_off_from_s"] = worstOffAt;
    // The income over the last minute, as the balance shows it.
    double sum = 0.0;
    int n = 0;
    // Walks back from the last sample and takes a plain mean of the incomes less than a minute
    // old, without weighting them by the time they cover.
    for (auto it = samples_.rbegin(); it != samples_.rend() && final.time - it->time < 60.0; ++it) {
        sum += it->income;
        ++n;
    }
    f["final_income_per_sec"] = n > 0 ? sum / n : 0.0;
    auto target = [&](const char* figure, const char* rule, bool met) {
        f["targets"].push_back({{"figure", figure}, {"target", rule}, {"met", met}});
    };
    // Has to stand before the first target is added, since assigning the empty array later would
    // throw away the entries collected so far.
    f["targets"] = json::array();
    target("longest_wait_first_30_min_s", "at most 90 s",
           f["longest_wait_first_30_min_s"].get<double>() <= kMaxWaitFirstHalfHour);
    target("video_value_share", "at most 25%",
           f["video_value_share"].get<double>() <= kMaxVideoValueShare);
    // A strict comparison, unlike the limits above: a share of exactly 5% misses the target.
    target("refused_share", "under 5%", f["refused_share"].get<double>() < kMaxTurnedAwayShare);
    target("shown_revenue_minutes_off", "none off by more than 25%", minutesOff == 0);
    f["franchises"] = json::array();
    for (const auto& e : franchises_) {
        f["franchises"].push_back(
            {{"time_s", e.time}, {"stars_gained", e.starsGained}, {"stars", e.stars}});
    }
    f["runs"] = runs(end);
    // The longest stretch with neither a purchase nor a franchise, to the run's end.
    std::vector<double> events;
    // The two lists are each in time order but not with one another, so they are joined and sorted
    // before the gaps are measured.
    for (const auto& p : purchases_) events.push_back(p.time);
    for (const auto& e : franchises_) events.push_back(e.time);
    std::sort(events.begin(), events.end());
    double idle = 0.0, previous = 0.0;
    for (double t : events) idle = std::max(idle, t - previous), previous = t;
    f["longest_without_purchase_or_franchise_s"] = std::max(idle, end - previous);
    // Comes last because it reads the runs and the longest idle stretch from f and appends to the
    // targets array made above.
    franchiseTargets(f);
    return f;
}

// The endgame's balance, judged only on runs long enough to show it.
void EconomyReport::franchiseTargets(nlohmann::json& f) const {
    // This reference stays valid while new figures are added to f below, because a nlohmann::json
    // object is a std::map by default and inserting does not move its other entries.
    const auto& runs = f["runs"];
    auto target = [&](const char* figure, const char* rule, bool met) {
        f["targets"].push_back({{"figure", figure}, {"target", rule}, {"met", met}});
    };
    // The time from a run's start to its third line purchase, or nothing if there is no such run
    // or it did not get that far. Callers then leave the target out instead of marking it missed.
    auto lastLine = [&](std::size_t k) -> std::optional<double> {
        if (k >= runs.size() || runs[k]["all_lines_after_s"].is_null()) return std::nullopt;
        return runs[k]["all_lines_after_s"].get<double>();
    };
    if (const auto first = lastLine(0)) {
        f["first_franchise_offered_after_s"] = *first;
        target("first_franchise_offered_after_s", "3 to 6 h",
               *first >= kFirstFranchiseFrom && *first <= kFirstFranchiseTo);
    }
    // Compares the second run with the first and the third with the second; later runs are not
    // judged. With the third line after 14400 s in run 1 and after 7200 s in run 2,
    // run_2_all_lines_share is 0.5 and the target is met.
    for (std::size_t k = 1; k < runs.size() && k <= 2; ++k) {
        const auto before = lastLine(k - 1), now = lastLine(k);
        if (!before || !now) continue;
        const std::string figure = "run_" + std::to_string(k + 1) + "_all_lines_share";
        f[figure] = *now / *before;
        target(figure.c_str(), "at most 60% of the run before", *now <= kMaxRunShare * *before);
    }
    if (!franchises_.empty()) {
        double slowest = 0.0;
        // Starts at 1 because the first run does not follow a franchise.
        for (std::size_t k = 1; k < runs.size(); ++k) {
            const auto& first = runs[k]["first_purchase_after_s"];
            // A run cut short by the end of play before its first purchase proves nothing.
            if (!first.is_null()) slowest = std::max(slowest, first.get<double>());
        }
        f["slowest_first_purchase_after_franchise_s"] = slowest;
        target("slowest_first_purchase_after_franchise_s", "within 10 s",
               slowest <= kMaxFirstPurchaseAfterFranchise);
    }
    target("longest_without_purchase_or_franchise_s", "at most 30 min",
           f["longest_without_purchase_or_franchise_s"].get<double>() <= kMaxWithoutAnything);
}

// Cuts play at each franchise, so n franchises give n + 1 runs, the last one ending with play.
// Times inside a run count from its own start: with a franchise at 14400 s, a line bought at 15000
// s is listed as 600.
nlohmann::json EconomyReport::runs(double end) const {
    using nlohmann::json;
    json out = json::array();
    std::vector<double> bounds{0.0};
    for (const auto& e : franchises_) bounds.push_back(e.time);
    bounds.push_back(end);
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        const double from = bounds[k], to = bounds[k + 1];
        json lines = json::array();
        json first = nullptr;
        double wait = 0.0, last = from;
        for (const auto& p : purchases_) {
            // The start belongs to the run and the end does not, so a purchase at the moment of a
            // franchise is counted once, in the new run.
            if (p.time < from || p.time >= to) continue;
            if (first.is_null()) first = p.time - from;
            if (p.kind == "line") lines.push_back(p.time - from);
            wait = std::max(wait, p.time - last);
            last = p.time;
        }
        // The stretch from the last purchase to the run's end counts as a wait too, so a run with
        // no purchases reports its full length.
        wait = std::max(wait, to - last);
        out.push_back({{"from_s", from},
                       {"stars", k == 0 ? 0 : franchises_[k - 1].stars},
                       {"first_purchase_after_s", first},
                       {"line_unlocks_after_s", lines},
                       {"all_lines_after_s", lines.size() >= 3 ? lines[2] : json(nullptr)},
                       {"longest_wait_s", wait}});
    }
    return out;
}

bool EconomyReport::Write(const std::filesystem::path& dir, std::string& error) const {
    std::error_code ec;
    // The error_code form reports a failure through ec instead of throwing. A folder that already
    // exists is not an error, and files of the same names in it are overwritten.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the report folder " + dir.string() + ": " + ec.message();
        return false;
    }
    auto write = [&](const char* name, const std::string& text) {
        // Binary mode keeps the line ends the same on every platform. The flush is checked because
        // buffered text may only fail when it reaches the disk, and the destructor would not
        // report that.
        std::ofstream out(dir / name, std::ios::binary);
        if (!out || !(out << text) || !out.flush()) {
            error = "cannot write " + (dir / name).string();
            return false;
        }
        return true;
    };
    // The column order has to match the row built in the loop below. The label column holds the
    // shown figure, while the machine sum comes near the end.
    std::string csv =
        "time_s,balance,revenue_label_per_s,income_per_s,coins_spent,pizzas_arrived,"
        "pizzas_refused,pizzas_dropped_at_hand_over,revenue_sum_per_s,production_credited\n";
    csv.reserve(samples_.size() * 80);
    for (const auto& s : samples_) {
        csv += csvNumber(s.time) + "," + csvNumber(s.balance) + "," + csvNumber(s.shown) + "," +
               csvNumber(s.income) + "," + csvNumber(s.spent) + "," + std::to_string(s.arrived) +
               "," + std::to_string(s.refused) + "," + std::to_string(s.dropped) + "," +
               csvNumber(s.revenue) + "," + csvNumber(s.produced) + "\n";
    }
    std::string bought = "time_s,kind,button,price,video,value\n";
    for (const auto& p : purchases_) {
        bought += csvNumber(p.time) + "," + p.kind + "," + p.what + "," + csvNumber(p.price) + "," +
                  (p.video ? "1" : "0") + "," + csvNumber(p.value) + "\n";
    }
    // Stops at the first file that fails, so error names that file, the later ones are not
    // attempted and the earlier ones stay on disk.
    return write("economy.csv", csv) && write("purchases.csv", bought) &&
           write("summary.json", Figures().dump(2) + "\n") && write("report.html", html());
}

std::string EconomyReport::html() const {
    // At least one second, so the charts get a time axis with a width even when there are no
    // samples.
    const double end = samples_.empty() ? 1.0 : std::max(1.0, samples_.back().time);
    const std::size_t stride = std::max<std::size_t>(1, samples_.size() / kMaxPlotPoints);

    SvgChart money{"plot-balance",
                   "Balance and income (log scale)",
                   "coins, coins per second",
                   true,
                   end,
                   {},
                   {},
                   {}};
    SvgSeries balance{"balance", "#1f77b4", SvgSeries::Style::Line, {}};
    SvgSeries income{"income per second (measured)", "#2ca02c", SvgSeries::Style::Line, {}};
    SvgSeries label{"revenue label (shown)", "#ff7f0e", SvgSeries::Style::Line, {}};
    for (std::size_t i = 0; i < samples_.size(); i += stride) {
        // The mean income over the stride, so a thinned curve keeps the level.
        double sum = 0.0, n = 0.0;
        // The last stride may be shorter than the others, so the sum is divided by the samples
        // counted and not by the stride.
        for (std::size_t k = i; k < std::min(samples_.size(), i + stride); ++k, n += 1.0) {
            sum += samples_[k].income;
        }
        balance.points.emplace_back(samples_[i].time, samples_[i].balance);
        income.points.emplace_back(samples_[i].time, sum / n);
        label.points.emplace_back(samples_[i].time, samples_[i].shown);
    }
    // The series are copied into the chart here, so points added to them afterwards would not be
    // drawn.
    money.series = {balance, income, label};

    SvgChart gaps{"plot-gaps",
                  "Time between purchases (log scale)",
                  "seconds since the last",
                  true,
                  end,
                  {},
                  {{60.0, "60 s"}},
                  {}};
    SvgSeries gapPoints{"wait before each purchase", "#9467bd", SvgSeries::Style::Points, {}};
    double last = 0.0;
    for (const auto& p : purchases_) {
        // Two purchases in one frame have a wait of 0, which a logarithmic chart leaves out. The
        // floor of 0.05 s keeps such a point, and the chart clamps it to its bottom line.
        gapPoints.points.emplace_back(p.time, std::max(p.time - last, 0.05));
        last = p.time;
    }
    gaps.series = {gapPoints};

    SvgChart unlocks{
        "plot-unlocks", "Time to each unlock", "unlocks so far", false, end, {}, {}, {}};
    SvgSeries steps{"machines and lines unlocked", "#1f77b4", SvgSeries::Style::Step, {{0.0, 0.0}}};
    SvgSeries lineMarks{"line unlocks", "#d62728", SvgSeries::Style::Points, {}};
    int count = 0;
    for (const auto& p : purchases_) {
        if (!isUnlock(p)) continue;
        steps.points.emplace_back(p.time, ++count);
        if (p.kind == "line") lineMarks.points.emplace_back(p.time, count);
    }
    // Carries the last step on to the end of play; otherwise the curve would stop at the last
    // unlock.
    steps.points.emplace_back(end, count);
    unlocks.series = {steps, lineMarks};

    SvgChart refusals{"plot-refusals",
                      "Pizzas refused at the full hub (share per minute)",
                      "% of arriving pizzas",
                      false,
                      end,
                      {},
                      {{5.0, "5 %"}},
                      {}};
    SvgSeries share{"refused", "#d62728", SvgSeries::Style::Step, {}};
    SvgSeries dropped{"dropped at a hand-over", "#8c564b", SvgSeries::Style::Step, {}};
    // Whole windows only: a last sliver of a window would read one hand-over as a huge share.
    const double window = std::max(60.0, end / 400.0);
    std::size_t j = 0;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        if (samples_[i].time - samples_[j].time < window) continue;
        const auto arrived = samples_[i].arrived - samples_[j].arrived;
        const double a = arrived > 0 ? static_cast<double>(arrived) : 1.0;
        // Placed at the window's start, because a step series holds each value from its own time
        // until the next point.
        share.points.emplace_back(
            samples_[j].time,
            100.0 * static_cast<double>(samples_[i].refused - samples_[j].refused) / a);
        dropped.points.emplace_back(
            samples_[j].time,
            100.0 * static_cast<double>(samples_[i].dropped - samples_[j].dropped) / a);
        j = i;
    }
    refusals.series = {share, dropped};

    const nlohmann::json f = Figures();
    // Floats are cut to four significant digits, null reads "not reached" and other values are
    // printed as JSON. The figures are const here, so looking up a key that does not exist is not
    // allowed: a key used in the tables must be one that Figures writes.
    auto figure = [&](const char* key) {
        const auto& v = f[key];
        if (v.is_null()) return std::string("not reached");
        if (v.is_number_float()) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.4g", v.get<double>());
            return std::string(buf);
        }
        return v.dump();
    };
    std::string h;
    h.reserve(256 * 1024);
    h += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
    h += "<title>Slicework economy report</title>\n<style>\n";
    h += "body{font-family:sans-serif;margin:24px;color:#222;max-width:820px}\n";
    h += "table{border-collapse:collapse;margin:12px 0}td,th{border:1px solid #ccc;padding:3px "
         "8px;text-align:left}\nsvg.plot{display:block;margin:18px 0;border:1px solid #ddd}\n";
    h += "</style></head>\n<body>\n<h1>Slicework economy report</h1>\n";
    h += "<p>Policy <b>" + escapeHtml(policy_) + "</b>, " + FormatGameTime(end) +
         " of game time, " + std::to_string(samples_.size()) + " samples, " +
         std::to_string(purchases_.size()) + " purchases.</p>\n";
    h += "<table><tr><th>figure</th><th>value</th></tr>\n";
    for (const char* key :
         {"first_unlock_s", "longest_wait_first_30_min_s", "longest_wait_s", "all_lines_s",
          "longest_without_income_s", "refused_share", "refused_share_worst_10_min",
          "final_balance", "final_income_per_sec", "final_revenue_label", "videos_watched",
          "purchases_by_video", "video_value_share", "shown_revenue_minutes_off"}) {
        h += "<tr><td>" + std::string(key) + "</td><td>" + figure(key) + "</td></tr>\n";
    }
    h += "<tr><td>line_unlocks_s</td><td>" + f["line_unlocks_s"].dump() + "</td></tr>\n";
    h += "</table>\n<h2>Targets</h2>\n<table><tr><th>figure</th><th>target</th><th>value</th>"
         "<th></th></tr>\n";
    // Each target's value is looked up by its figure name, so a target needs a figure stored under
    // exactly the same name.
    for (const auto& t : f["targets"]) {
        const std::string key = t["figure"].get<std::string>();
        h += "<tr><td>" + key + "</td><td>" + t["target"].get<std::string>() + "</td><td>" +
             figure(key.c_str()) + "</td><td>" + (t["met"].get<bool>() ? "met" : "missed") +
             "</td></tr>\n";
    }
    h += "</table>\n";
    // The marks must be on the charts before they are rendered below. Each one carries a star and
    // the star total recorded with that franchise.
    for (SvgChart* chart : {&money, &gaps, &unlocks, &refusals}) {
        for (const auto& e : franchises_)
            chart->xMarks.emplace_back(e.time, "\u2605" + std::to_string(e.stars));
    }
    h += RenderSvgChart(money) + RenderSvgChart(gaps) + RenderSvgChart(unlocks) +
         RenderSvgChart(refusals);
    if (!franchises_.empty()) {
        h += "<h2>Runs</h2>\n<table><tr><th>from</th><th>stars</th><th>first purchase</th>"
             "<th>lines 2, 3, 4 after</th><th>longest wait</th></tr>\n";
        for (const auto& r : f["runs"]) {
            std::string lines;
            for (const auto& l : r["line_unlocks_after_s"])
                lines += (lines.empty() ? "" : ", ") + FormatGameTime(l.get<double>());
            const auto& first = r["first_purchase_after_s"];
            h += "<tr><td>" + FormatGameTime(r["from_s"].get<double>()) + "</td><td>" +
                 r["stars"].dump() + "</td><td>" +
                 (first.is_null() ? std::string("none") : FormatGameTime(first.get<double>())) +
                 "</td><td>" + lines + "</td><td>" +
                 FormatGameTime(r["longest_wait_s"].get<double>()) + "</td></tr>\n";
        }
        h += "</table>\n";
    }
    h += "<h2>Unlocks</h2>\n<table><tr><th>game time</th><th>button</th><th>price</th></tr>\n";
    for (const auto& p : purchases_) {
        if (!isUnlock(p)) continue;
        h += "<tr><td>" + FormatGameTime(p.time) + "</td><td>" + escapeHtml(p.what) + "</td><td>" +
             (p.video ? std::string("video") : csvNumber(p.price)) + "</td></tr>\n";
    }
    // Placeholder text that the script below replaces once the page has loaded; it stays if
    // scripts do not run.
    h += "</table>\n<p id=\"status\">plots not checked</p>\n";
    // Marks the page once every plot has drawn data with a size; a browser test reads it.
    h += "<script>\nwindow.addEventListener('load', function () {\n"
         "  var plots = document.querySelectorAll('svg.plot'), ok = 0;\n"
         "  for (var i = 0; i < plots.length; ++i) {\n"
         "    var d = plots[i].querySelector('g.data'), b = d && d.getBBox();\n"
         "    if (b && b.width > 0) ++ok;\n"
         "  }\n"
         "  document.body.setAttribute('data-rendered', ok + '/' + plots.length);\n"
         "  document.getElementById('status').textContent = 'plots rendered: ' + ok + ' of ' + "
         "plots.length;\n"
         "});\n</script>\n</body></html>\n";
    return h;
}
