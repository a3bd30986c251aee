#pragma once
// The data folder of the browser build: Emscripten's IndexedDB file system, mounted and read
// back by the page before the game starts (shell/app.js), written back from here.
// - Sync() copies the folder to IndexedDB; one copy runs at a time, and a request made while
//   one runs starts another when it ends, so the last commit always lands.
// - A refused or failed copy (storage denied, quota full) is shown once on the page: play
//   goes on, with progress kept only until the tab closes.
namespace web {

inline constexpr const char* kDataDir = "/data";

void Sync();
// Whether the page could open the stored folder at all (false: storage refused).
bool StorageAvailable();

}  // namespace web
