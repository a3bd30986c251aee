#pragma once
// The franchise's question: what a franchise would give (the stars on offer, the bonus now and
// after) and a button that opens it. The lines are written when the panel opens and once a
// second while it stays open; the button answers only while a franchise is on offer.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/economy/Franchise.h"

class FranchisePanel : public eng::Component {
  public:
    eng::Ref<Franchise> franchise;
    // Stars held, stars on offer, the production bonus now and after, what is kept.
    std::vector<eng::Ref<eng::Label>> lines;
    eng::Ref<eng::Button> confirmButton;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void Confirm();
    static std::vector<std::string> Lines(const Franchise& f);

  private:
    void show();
    double nextShow_ = 0.0;
    bool listening_ = false;
};
