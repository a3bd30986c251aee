#pragma once
// One named sound of the SoundManager: `name` is what the game asks for ("bg", "buttonSound"),
// `clip` the audio clip that answers it.
#include <string>

struct SoundsData {
    std::string name;
    std::string clip;
};
