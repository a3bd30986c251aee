#pragma once
// The achievements, one track a line: a star for each tier (filled once earned) and the next
// tier's target with where the player stands. A line with a tier earned is lit. Written when
// the panel opens and once a second while it stays open.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"

namespace eng {
class PreferenceStore;
}

class AchievementsPanel : public eng::Component {
  public:
    eng::Ref<eng::Label> title;               // optional: "Achievements: 5 of 24"
    std::vector<eng::Ref<eng::Label>> lines;  // one a track, in the tracks' order
    glm::vec4 litColor{1.0f, 0.86f, 0.3f, 1.0f};
    glm::vec4 dimColor{0.62f, 0.6f, 0.58f, 1.0f};

    void OnEnable() override;
    void Update() override;

    struct Line {
        std::string text;
        bool lit = false;
    };
    static std::vector<Line> Lines(const eng::PreferenceStore& prefs);
    static std::string Title(const eng::PreferenceStore& prefs);

  private:
    void show();
    double nextShow_ = 0.0;
};
