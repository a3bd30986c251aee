/*
 * Turns the play totals into finished lines of text and copies them to the labels by position.
 * Opening the panel shows them at once, and Update repeats this when the time set by the last show
 * has come. The text builders are static and touch no panel state, so they can be used without a
 * panel.
 */
#include "game/presentation/StatisticsPanel.h"

#include <fmt/format.h>
#include <cmath>

#include "engine/core/World.h"
#include "game/economy/MoneyFormat.h"

std::string StatisticsPanel::Duration(double seconds) {
    // Negative, infinite and NaN input becomes 0 before the cast, which would be undefined for the
    // latter two. Fractions are cut: 59.9 gives "59 s".
    const auto s = static_cast<long long>(std::isfinite(seconds) && seconds > 0 ? seconds : 0);
    // For 11100 s: 11100 / 3600 = 3 hours, and 185 minutes % 60 = 5, giving "3 h 05 min"; the
    // seconds are dropped.
    if (s >= 3600) return fmt::format("{} h {:02} min", s / 3600, s / 60 % 60);
    if (s >= 60) return fmt::format("{} min {:02} s", s / 60, s % 60);
    return fmt::format("{} s", s);
}

std::vector<std::string> StatisticsPanel::Lines(const PlayStatistics::Totals& t) {
    auto count = [](double v) { return static_cast<long long>(v); };
    auto money = [](double v, MoneyVariant variant) {
        std::string out;
        FormatMoney(static_cast<float>(v), variant, out);
        return out;
    };
    const auto& p = t.pizzasMade;
    // The position in this list decides the label, so a line added or moved here needs the same
    // change in the order of `lines`.
    return {
        "Play time: " + Duration(t.playSeconds),
        "Time away paid for: " + Duration(t.timeAwayPaidSeconds),
        "Coins earned: " + money(t.coinsEarned, MoneyVariant::Counter),
        "Coins spent: " + money(t.coinsSpent, MoneyVariant::Counter),
        fmt::format("Pizzas made: {}", count(p[0] + p[1] + p[2] + p[3])),
        fmt::format("  round {}, square {}, heart {}, star {}", count(p[0]), count(p[1]),
                    count(p[2]), count(p[3])),
        fmt::format("Boxes delivered: {}", count(t.boxesDelivered)),
        fmt::format("Deliveries: {}", count(t.deliveries)),
        fmt::format("Videos watched: {}", count(t.videosWatched)),
        "Best revenue: " + money(t.bestRevenuePerSec, MoneyVariant::Rate),
    };
}

std::string StatisticsPanel::FranchiseLine(const Franchise& f) {
    // BonusShare is a fraction, so a share of 1.3 prints as +130%.
    return fmt::format("Franchises: {}, stars {} (+{:.0f}% production)", f.count(), f.stars(),
                       100.0f * f.BonusShare(f.stars()));
}

void StatisticsPanel::OnEnable() {
    show();
}

void StatisticsPanel::Update() {
    // Unscaled time keeps the refresh at once a second whatever the game's time scale is.
    if (world().time().unscaledTime >= nextShow_) show();
}

void StatisticsPanel::show() {
    // Set before the early return, so a panel without statistics also tries again only once a
    // second.
    nextShow_ = world().time().unscaledTime + 1.0;
    PlayStatistics* stats = statistics.tryGet();
    if (!stats) return;
    stats->Refresh();
    std::vector<std::string> text = Lines(stats->totals());
    if (const Franchise* f = franchise.tryGet()) text.push_back(FranchiseLine(*f));
    // Stops at the shorter list: surplus labels keep their text and surplus lines are not shown.
    for (std::size_t i = 0; i < lines.size() && i < text.size(); ++i)
        if (eng::Label* l = lines[i].tryGet()) l->text = text[i];
}
