#pragma once
// The game's sounds, synthesised at start (there are no sound files), under these clip names:
//   station sounds  "thud" (dough), "roll", "hiss" (press), "squirt" (sauce), "sprinkle"
//                   (topping), "whoosh" (oven), "knock" (table), "boxLand" (hub), "pop" (remover)
//   effects         "click" (buttons)
//   loops           "music" (the background tune), "beltHum" (the conveyor)
// The scene's audio sources and the SoundManager's data name clips by these names.
namespace eng {
class AudioClipBank;
}

void AddGameSounds(eng::AudioClipBank& bank);
