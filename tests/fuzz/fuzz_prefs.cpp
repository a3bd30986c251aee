// The preference store file: any bytes as prefs.sqlite3 open as a store, or are moved aside;
// what is loaded can be read back, listed and written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        eng::Log::setStderr(false);
        const fs::path d = fs::temp_directory_path() / "slicework-fuzz-prefs";
        return d;
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite3";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    eng::PreferenceStore store(file);
    store.ForEach([&](std::string_view key, const eng::PreferenceStore::Value&) {
        (void)store.GetString(key);
    });
    store.GetIntInRange("deliveryBoxesCount", 0, 5);
    store.GetDoubleInRange("CoinManager", 0.0, 1e15);
    store.SetInt("Levels", 1);
    store.Flush();
    return 0;
}
