/*
 * Finds the assets folder from the running binary's resolved path, accepting the installed folder
 * only when it holds scenes/game.json, and otherwise returns the folder fixed at build time.
 */
#include "app/session/InstallPaths.h"

#include <system_error>

#ifndef SLICEWORK_ASSETS_DIR
#define SLICEWORK_ASSETS_DIR "assets"
#endif
// From the installed binary's folder to the installed assets.
#ifndef SLICEWORK_INSTALLED_ASSETS
#define SLICEWORK_INSTALLED_ASSETS "../share/slicework"
#endif

std::filesystem::path DefaultAssetsDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // With the binary at /usr/bin/slicework, /usr/bin/../share/slicework normalises to
        // /usr/share/slicework.
        const std::filesystem::path installed =
            (exe.parent_path() / SLICEWORK_INSTALLED_ASSETS).lexically_normal();
        if (std::filesystem::is_regular_file(installed / "scenes" / "game.json", ec))
            return installed;
    }
    return SLICEWORK_ASSETS_DIR;
}
