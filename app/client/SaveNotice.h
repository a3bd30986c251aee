#pragma once
// The window's notice that progress is not being saved, and why in a few words, shown for as
// long as the store's saves fail (a read-only folder, a full disk, a store another program
// holds) and gone once one succeeds. Drawn over the game, under the top bar, in a size that
// follows the window's height so it stays readable on a phone-sized window.
#include <string>

namespace eng {
class PreferenceStore;
}

class SaveNotice {
  public:
    // Call between Window::beginFrame and the end of the frame.
    void Draw(const eng::PreferenceStore& prefs);
    // The notice for a problem; empty for none.
    static std::string Text(const std::string& problem);

  private:
    std::string problem_;  // the one text_ was made for
    std::string text_;
};
