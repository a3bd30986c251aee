#pragma once
// Shows the player's statistics (PlayStatistics) on the panel's labels, one figure a line, when
// the panel opens and once a second while it stays open.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"
#include "game/economy/PlayStatistics.h"

class StatisticsPanel : public eng::Component {
  public:
    eng::Ref<PlayStatistics> statistics;
    // In the order of Lines(): play time, time away paid for, coins earned, coins spent,
    // pizzas made (all, then by kind), boxes delivered, deliveries, videos watched, best
    // revenue per second.
    std::vector<eng::Ref<eng::Label>> lines;

    void OnEnable() override;
    void Update() override;

    static std::vector<std::string> Lines(const PlayStatistics::Totals& t);
    // "3 h 05 min", "12 min 04 s", "9 s".
    static std::string Duration(double seconds);

  private:
    void show();
    double nextShow_ = 0.0;
};
