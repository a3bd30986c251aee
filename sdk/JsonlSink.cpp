#include "sdk/JsonlSink.h"

#include <fstream>
#include <string>
#include <vector>

namespace sdk {

JsonlSink::JsonlSink(std::filesystem::path file, const Secrets& secrets, std::uintmax_t maxBytes)
    : file_(std::move(file)), secrets_(secrets), maxBytes_(maxBytes) {
    std::error_code ec;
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
    redactAll(record);
    if (!file_.empty()) {
        const std::string line = record.dump();
        out_ << line << '\n';
        out_.flush();
        bytes_ += line.size() + 1;
        if (bytes_ > maxBytes_) dropOlderHalf();
    }
    recent_.push_back(std::move(record));
    if (recent_.size() > kRecent) recent_.pop_front();
}

void JsonlSink::dropOlderHalf() {
    out_.close();
    std::vector<std::string> lines;
    {
        std::ifstream in(file_);
        for (std::string l; std::getline(in, l);) lines.push_back(std::move(l));
    }
    std::size_t keepFrom = lines.size() / 2;
    {
        std::ofstream out(file_, std::ios::trunc);
        bytes_ = 0;
        for (std::size_t i = keepFrom; i < lines.size(); ++i) {
            out << lines[i] << '\n';
            bytes_ += lines[i].size() + 1;
        }
    }
    out_.open(file_, std::ios::app);
}

}  // namespace sdk
