#pragma once
// The components the World calls each frame (or each fixed step), in the order they were listed,
// with a packed byte per entry telling whether the call is due. A pool of hundreds of hidden
// pizzas then costs a few cache lines per step, not a visit to every component.
// - A component knows its place in the list (the member named by `slot`), so marking and
//   removing take constant time; places change only when compact() closes the gaps.
#include <cstdint>
#include <vector>

namespace eng {

class Component;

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
    Component* at(std::size_t i) const { return items_[i]; }

  private:
    Slot slot_;
    std::vector<Component*> items_;
    std::vector<std::uint8_t> due_;
    bool gaps_ = false;
};

}  // namespace eng
