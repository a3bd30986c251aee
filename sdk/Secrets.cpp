#include "sdk/Secrets.h"

#include <algorithm>

namespace sdk {

void Secrets::add(std::string_view value) {
    // Very short values would blank out ordinary words.
    if (value.size() < 4 || contains(value)) return;
    values_.emplace_back(value);
    // Longest first, so a secret that contains another is masked whole.
    std::sort(values_.begin(), values_.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

bool Secrets::contains(std::string_view value) const {
    return std::find(values_.begin(), values_.end(), value) != values_.end();
}

std::string Secrets::redact(std::string_view text) const {
    std::string out(text);
    for (const std::string& s : values_) {
        for (std::size_t at = out.find(s); at != std::string::npos; at = out.find(s, at)) {
            out.replace(at, s.size(), kMask);
            at += kMask.size();
        }
    }
    return out;
}

}  // namespace sdk
