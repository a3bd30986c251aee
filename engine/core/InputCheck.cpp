/*
 * Checks numbers, files and text before other code relies on them. CheckNumber and CheckJsonDepth
 * answer with a message, ParseNumber and IsValidUtf8 with yes or no. ReadInputFile bounds only the
 * size of what it returns; nesting and encoding are separate checks for the caller to make.
 */
#include "engine/core/InputCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include <fmt/format.h>

namespace eng {

std::string CheckNumber(double v, double lo, double hi, bool whole) {
    // A lambda, so the message is formatted only when a check fails.
    const auto expected = [&] {
        if (whole) return fmt::format("expects a whole number in {}..{}", lo, hi);
        // A float field's own range reads better short.
        if (lo == -hi && hi >= 3e38)
            return fmt::format("expects a finite number within ±{:.2g}", hi);
        return fmt::format("expects a finite number in {}..{}", lo, hi);
    };
    // NaN compares false with both bounds, so the range tests alone would let it through; isfinite
    // has to be asked too.
    if (!std::isfinite(v) || v < lo || v > hi) return expected();
    if (whole && std::trunc(v) != v) return expected();
    return {};
}

bool ParseNumber(std::string_view text, double& v) {
    if (text.empty()) return false;
    // from_chars takes "inf" and "nan"; outside input never means them.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    // from_chars must stop exactly at the end, so "1.5-" fails although its start is a number. It
    // takes no leading plus either, so "+5" fails, and "1e999" fails as out of range. Do not use v
    // after a false result.
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

std::optional<std::string> ReadInputFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string& problem) {
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    // Closes the descriptor on every return below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor, not the path, so the answer is about the very file that is read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        problem = fmt::format("is larger than the limit of {} bytes", maxBytes);
        return std::nullopt;
    }
    std::string text;
    // The reported size is only a first guess; the loop below goes on until read() reports the
    // end.
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // The file may grow while it is read: one byte past the limit tells.
    for (;;) {
        if (got == text.size()) {
            if (text.size() > maxBytes) break;
            // With a limit of 10 and a file of 10 bytes, the buffer grows to 11 and the next read
            // returns 0, so the file is accepted. If a byte was added meanwhile, got reaches 11
            // and the file is refused.
            text.resize(std::min(maxBytes + 1, text.size() + 4096));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        // A signal that arrives before any data is no failure; the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::string("cannot be read (") + std::strerror(errno) + ")";
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        problem = fmt::format("is larger than the limit of {} bytes", maxBytes);
        return std::nullopt;
    }
    // Cuts off the spare room, which would otherwise stay in the text as zero bytes.
    text.resize(got);
    return text;
}

// One pass with a counter and no recursion, so deep input cannot exhaust the stack here. It does
// not validate JSON: brackets of either kind count alike and need not match. With a limit of 2,
// "[[[" fails at the third bracket.
std::string CheckJsonDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return fmt::format("nests lists and objects deeper than the limit of {}", limit);
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return {};
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode's end.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by sequence length. C0 80 decodes to 0, below the 0x80 that two bytes
        // must at least reach, so it is refused.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace eng
