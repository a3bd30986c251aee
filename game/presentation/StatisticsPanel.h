#pragma once
// Shows the player's statistics (PlayStatistics) on the panel's labels, one figure a line, when
// the panel opens and once a second while it stays open.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"
#include "game/economy/Franchise.h"
#include "game/economy/PlayStatistics.h"

class StatisticsPanel : public eng::Component {
  public:
    eng::Ref<PlayStatistics> statistics;
    // In the order of Lines(): play time, time away paid for, coins earned, coins spent,
    // pizzas made (all, then by kind), boxes delivered, deliveries, videos watched, best
    // revenue per second; then, with a franchise set, its stars and bonus.
    std::vector<eng::Ref<eng::Label>> lines;
    eng::Ref<Franchise> franchise;  // optional

    void OnEnable() override;
    void Update() override;

    static std::vector<std::string> Lines(const PlayStatistics::Totals& t);
    // "3 h 05 min", "12 min 04 s", "9 s".
    static std::string Duration(double seconds);
    // "Franchises: 2, stars 13 (+130% production)".
    static std::string FranchiseLine(const Franchise& f);

  private:
    void show();
    double nextShow_ = 0.0;
};
