#pragma once
// Resources by name: "GameIdsFile" is <assets>/resources/GameIdsFile.json (any extension).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Resources {
  public:
    explicit Resources(std::filesystem::path assetsDir) : assets_(std::move(assetsDir)) {}
    const std::filesystem::path& assetsDir() const { return assets_; }
    std::optional<std::filesystem::path> Find(std::string_view name) const;
    static constexpr std::size_t kMaxResourceBytes = 1u << 20;
    // The file's text, or nothing when there is no such resource or it cannot be read (it is
    // not a regular file, or larger than kMaxResourceBytes).
    std::optional<std::string> LoadText(std::string_view name) const;

  private:
    std::filesystem::path assets_;
};

}  // namespace eng
