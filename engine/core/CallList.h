#pragma once
// The components the World calls each frame (or each fixed step), in the order they were listed,
// with a packed byte per entry telling whether the call is due. A pool of hundreds of hidden
// pizzas then costs a few cache lines per step, not a visit to every component.
// - A component knows its place in the list (the member named by `slot`), so marking and
//   removing take constant time; places change only when compact() closes the gaps.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace eng {

class Component;

// nextDue reads the due bytes as words, first entry lowest.
static_assert(std::endian::native == std::endian::little);

class CallList {
  public:
    using Slot = std::int32_t Component::*;
    explicit CallList(Slot slot);

    void add(Component& c);
    void remove(Component& c);
    void setDue(const Component& c, bool due);
    // Drops removed entries and renumbers the rest.
    void compact();

    std::size_t size() const { return items_.size(); }
    bool due(std::size_t i) const { return due_[i] != 0; }
    // The first due entry from i on, or n when none is before n (n at most size()). Hidden pools
    // are passed over eight entries a read.
    std::size_t nextDue(std::size_t i, std::size_t n) const {
        const std::uint8_t* d = due_.data();
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, d + i, sizeof word);
            if (word != 0) return i + static_cast<std::size_t>(std::countr_zero(word)) / 8;
        }
        while (i < n && d[i] == 0) ++i;
        return i;
    }
    Component* at(std::size_t i) const { return items_[i]; }

  private:
    Slot slot_;
    std::vector<Component*> items_;
    std::vector<std::uint8_t> due_;
    bool gaps_ = false;
};

}  // namespace eng
