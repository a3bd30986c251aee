#pragma once
// The in-game log console: keeps the newest engine log lines (at most maxLines) for the window
// client to show. Made from the "IngameDebugConsole" resource by LogsSetting.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

class LogConsole : public eng::Component {
  public:
    int maxLines = 200;

    void Awake() override;
    void OnDestroy() override;

    // Oldest first.
    std::vector<std::string> Lines() const;
    template <class F>
    void ForEachLine(F&& f) const {
        const std::size_t first = (next_ + ring_.size() - count_) % ring_.size();
        for (std::size_t i = 0; i < count_; ++i) f(ring_[(first + i) % ring_.size()]);
    }
    std::size_t lineCount() const { return count_; }

  private:
    void Add(eng::LogLevel level, std::string_view line);
    std::vector<std::string> ring_;
    std::size_t next_ = 0, count_ = 0;
    int observer_ = 0;
};
