#pragma once
// What production has really credited per second, for the revenue the player is shown.
// - Credits and the time they were earned in go into one-second buckets; the last kSeconds of
//   them make the rate. Fixed storage: nothing grows in play.
// - Each second is weighed by the boost it ran at (faster lines, doubled pay), so the rate is
//   the factory's unboosted pace; Rate(boost) applies the boost running now, and a tap shows at
//   once rather than after the window has seen it.
// - Time counts from the first credit: the seconds a filling belt takes to bring its first box
//   are not a pace the factory keeps. Until a second has passed, the credits count as that
//   second's, so the first box does not flash up as a pace many times its worth.
// - Seed starts the window full of a pace kept from the last run, so a factory loaded from saved
//   progress shows the pace it was left at while its belts fill, and moves on from there.
#include <array>

class IncomeMeter {
  public:
    static constexpr int kSeconds = 30;

    void Credit(double coins) {
        current_.coins += coins;
        earning_ = true;
        known_ = false;
    }
    // dt seconds of game time passed at the given boost (1 when nothing runs); true when that
    // closed a second of the window.
    bool Advance(double dt, double boost);
    // Every second of the window as if it had earned `pace` unboosted; nothing for a pace that
    // is not a positive number.
    void Seed(double pace);
    // The unboosted pace times boost; 0 before any time has passed. Every button too dear to
    // buy asks each frame: the figure is kept until a credit or a step of time changes it.
    double Rate(double boost) const;
    void Clear() { *this = IncomeMeter{}; }

  private:
    double rate(double boost) const;

    struct Bucket {
        double coins = 0.0;
        double weighed = 0.0;  // seconds x boost
        double seconds = 0.0;
    };
    std::array<Bucket, kSeconds> done_{};
    Bucket current_;
    int next_ = 0;
    bool earning_ = false;
    mutable bool known_ = false;
    mutable double knownBoost_ = 0.0, knownRate_ = 0.0;
};
