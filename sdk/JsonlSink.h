#pragma once
// An append-only record file, one JSON object a line, as the stand-in SDKs keep what they were
// sent. Bounded: a line that would take the file past kMaxBytes first moves the file to NAME.1
// (replacing the one there) and begins it anew, so nothing is rewritten in place, the newest
// records are kept and a file left oversized by an earlier run is moved aside at once. Every string
// in a record is passed through the build's Secrets first. The newest records are also kept in
// memory (kRecent of them) for tests and the debugging screen. An empty path keeps memory only.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "sdk/Secrets.h"

namespace sdk {

// A record still being counted (repeats of one event): its owner writes it when asked, which
// the sink does before every other record, so the file keeps the order things happened in.
class PendingRecord {
  public:
    virtual ~PendingRecord() = default;
    virtual void WritePending() = 0;
};

class JsonlSink {
  public:
    static constexpr std::uintmax_t kMaxBytes = 4u << 20;
    static constexpr std::size_t kRecent = 64;

    JsonlSink(std::filesystem::path file, const Secrets& secrets,
              std::uintmax_t maxBytes = kMaxBytes);
    void Append(nlohmann::json record);
    // At most one; nullptr clears it. It must outlive the sink or be cleared first.
    void SetPending(PendingRecord* pending) { pending_ = pending; }
    const std::deque<nlohmann::json>& recent() const { return recent_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    void redactAll(nlohmann::json& value) const;
    void rotate();

    std::filesystem::path file_;
    const Secrets& secrets_;
    std::uintmax_t maxBytes_;
    std::uintmax_t bytes_ = 0;
    std::ofstream out_;  // kept open: callers that poll send a record each frame
    std::deque<nlohmann::json> recent_;
    PendingRecord* pending_ = nullptr;
    bool writingPending_ = false;
};

}  // namespace sdk
