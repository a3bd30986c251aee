#include "sdk/JsonlSink.h"

#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace sdk {

JsonlSink::JsonlSink(std::filesystem::path file, const Secrets& secrets, std::uintmax_t maxBytes)
    : file_(std::move(file)), secrets_(secrets), maxBytes_(maxBytes) {
    std::error_code ec;
    // A FIFO or device would block or grow without bound, and a link leads to a file the game
    // did not make: such a record file is not kept.
    const auto status =
        file_.empty() ? std::filesystem::file_status() : std::filesystem::symlink_status(file_, ec);
    if (!file_.empty() && std::filesystem::exists(status) &&
        !std::filesystem::is_regular_file(status)) {
        eng::Log::error("{} is not a regular file{}; its records are kept in memory only",
                        file_.string(), std::filesystem::is_symlink(status) ? " but a link" : "");
        file_.clear();
    }
    if (!file_.empty() && std::filesystem::exists(file_, ec)) {
        bytes_ = std::filesystem::file_size(file_, ec);
    }
    if (!file_.empty()) out_.open(file_, std::ios::app);
}

void JsonlSink::redactAll(nlohmann::json& value) const {
    if (value.is_string()) {
        value = secrets_.redact(value.get_ref<const std::string&>());
    } else if (value.is_structured()) {
        for (auto& v : value) redactAll(v);
    }
}

void JsonlSink::Append(nlohmann::json record) {
    if (pending_ && !writingPending_) {
        writingPending_ = true;
        pending_->WritePending();
        writingPending_ = false;
    }
    redactAll(record);
    if (!file_.empty()) {
        const std::string line = record.dump();
        if (bytes_ > 0 && bytes_ + line.size() + 1 > maxBytes_) rotate();
        out_ << line << '\n';
        out_.flush();
        bytes_ += line.size() + 1;
    }
    recent_.push_back(std::move(record));
    if (recent_.size() > kRecent) recent_.pop_front();
}

void JsonlSink::rotate() {
    out_.close();
    std::filesystem::path older = file_;
    older += ".1";
    std::error_code ec;
    std::filesystem::rename(file_, older, ec);
    // A file that cannot be moved aside is begun anew: the bound holds either way.
    out_.open(file_, std::ios::trunc);
    bytes_ = 0;
}

}  // namespace sdk
