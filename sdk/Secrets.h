#pragma once
// The ids, keys and tokens of a build. The stand-in SDKs learn them as they are handed over
// and blank them out of everything they write, so no record or log line ever shows one.
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

class Secrets {
  public:
    static constexpr std::string_view kMask = "<redacted>";
    void add(std::string_view value);
    bool contains(std::string_view value) const;
    // The text with every known secret in it replaced by kMask.
    std::string redact(std::string_view text) const;
    void clear() { values_.clear(); }

  private:
    std::vector<std::string> values_;
};

}  // namespace sdk
