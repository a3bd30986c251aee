#pragma once
// An in-world line upgrade button: each level bought raises the line's speed level, which is
// stored; after the second level it goes. Its look follows the balance every frame, so it shows
// affordable exactly when a tap would buy.
// - `priceToUpdate` is a figure the line's economy publishes; the button neither shows nor
//   charges it: it charges its own `Price` list.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Label.h"
#include "game/economy/ButtonUpdateState.h"
#include "game/production/Assemblies.h"
#include "game/production/UpdateAssembly.h"

class UpdateAssemblyButton : public eng::Component {
  public:
    std::vector<ButtonUpdateCondition> buttonUpdateList;
    eng::Ref<UpdateAssembly> assembly;
    std::vector<float> Price;
    float priceToUpdate = 0.0f;
    eng::Ref<eng::Label> text;
    ButtonUpdateState currentButtonState = ButtonUpdateState::NotUpgrade;
    eng::Ref<eng::SpriteRenderer> _SpriteRenderer;
    std::int32_t counter = 0;
    Assemblies _Assemblies = Assemblies::Assembly1;

    void Start() override;
    void Update() override;
    void isPressed();
    void updateText();

  private:
    int priceCount() const { return static_cast<int>(Price.size()); }
    void ApplyAssemblyLineStartingPrice();
    void ChangeButtonState();
    void UpdateButtonState(ButtonUpdateState state);
    void ApplyPrice();
    eng::Routine pressRoutine();
};
