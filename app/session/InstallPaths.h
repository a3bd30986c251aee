#pragma once
// Where an installed game finds its data: the assets folder beside its binary's prefix
// (<prefix>/share/slicework for <prefix>/bin/slicework), else the source tree's, which a
// binary run from its build folder uses.
#include <filesystem>

std::filesystem::path DefaultAssetsDir();
