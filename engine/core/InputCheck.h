#pragma once
// The one rule for values that come from outside the program (command line, script, scene
// files, resources, settings, the preference store):
// - a number is finite, inside its range, and whole where an integer is expected;
// - a file is a regular file no larger than its limit, read without blocking (a FIFO or a
//   device is refused before a byte is read);
// - JSON nests no deeper than kMaxJsonDepth, so no reader recurses without bound.
// Each check returns an empty string when the value is sound, else what was expected, worded
// to follow the name of the thing checked ("expects a whole number in 0..5").
#include <cmath>
#include <concepts>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

constexpr std::size_t kMaxJsonDepth = 64;

// `v` must be finite and in [lo, hi]; `whole` also asks for an integral value.
std::string CheckNumber(double v, double lo, double hi, bool whole);

// The range of T: whole numbers of an integer type, finite values of a float type.
template <class T>
requires std::integral<T> || std::floating_point<T> std::string CheckNumberFor(double v) {
    return CheckNumber(v, static_cast<double>(std::numeric_limits<T>::lowest()),
                       static_cast<double>(std::numeric_limits<T>::max()), std::integral<T>);
}

// The whole text is one number ("1.5", "-2", "1e3"); "nan", "inf" and trailing text are not.
bool ParseNumber(std::string_view text, double& v);

// The whole text of a regular file of at most maxBytes; nothing, with `problem` set, otherwise.
std::optional<std::string> ReadInputFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string& problem);

// Empty when `text` nests JSON arrays and objects at most `limit` deep (strings are skipped).
std::string CheckJsonDepth(std::string_view text, std::size_t limit = kMaxJsonDepth);

// True when `text` is well-formed UTF-8 (what JSON output and the summary need).
bool IsValidUtf8(std::string_view text);

}  // namespace eng
