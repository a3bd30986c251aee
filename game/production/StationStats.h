#pragma once
// How many pizzas a station has moved on to its stage; the run summary reports it.
#include <cstdint>

class StationStats {
  public:
    virtual ~StationStats() = default;
    std::int64_t worked() const { return worked_; }

  protected:
    void countWork() { ++worked_; }

  private:
    std::int64_t worked_ = 0;
};
