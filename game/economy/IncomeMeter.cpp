#include "game/economy/IncomeMeter.h"

#include <cmath>

bool IncomeMeter::Advance(double dt, double boost) {
    if (!(dt > 0.0) || !earning_) return false;
    known_ = false;
    current_.seconds += dt;
    current_.weighed += dt * (boost > 0.0 ? boost : 1.0);
    if (current_.seconds < 1.0) return false;
    done_[static_cast<std::size_t>(next_)] = current_;
    next_ = (next_ + 1) % kSeconds;
    current_ = Bucket{};
    return true;
}

void IncomeMeter::Seed(double pace) {
    if (!(pace > 0.0) || !std::isfinite(pace)) return;
    done_.fill(Bucket{pace, 1.0, 1.0});
    known_ = false;
}

double IncomeMeter::Rate(double boost) const {
    if (known_ && boost == knownBoost_) return knownRate_;
    knownRate_ = rate(boost);
    knownBoost_ = boost;
    known_ = true;
    return knownRate_;
}

double IncomeMeter::rate(double boost) const {
    double coins = current_.coins;
    double weighed = current_.weighed;
    double seconds = current_.seconds;
    for (const Bucket& b : done_) {
        coins += b.coins;
        weighed += b.weighed;
        seconds += b.seconds;
    }
    if (weighed <= 0.0 || seconds <= 0.0) return 0.0;
    // Under a second in, what was credited is what that second earned so far: a box landing in
    // the first frame is not a pace of sixty boxes a second.
    if (seconds < 1.0) weighed /= seconds;
    return coins / weighed * boost;
}
