/*
 * Moves a pizza along the belt and carries it through its stages, switching its form objects to
 * match. Stations go through ChangePizzaState, which filters the change and awards the point, then
 * hands over to ApplyPizzaState, which does neither and only stores and shows the stage. Points
 * survive the return to Raw, so a pooled pizza goes on earning over its trips.
 */
#include "game/production/Pizza.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

void Pizza::Awake() {
    pizzaState = PizzaState::Raw;
}

void Pizza::FixedUpdate() {
    letStartMoving();
}

void Pizza::letStartMoving() {
    if (!startMoving) return;
    // The offset is a distance per fixed step, not per second: at 0.5, fifty steps cover 25 units.
    transform().TranslateWorld({0.0f, 0.0f, -offset});
}

std::int32_t Pizza::Multiplier(PizzaType type) {
    switch (type) {
        case PizzaType::Round:
            return 2;
        case PizzaType::Square:
            return 5;
        case PizzaType::Heart:
            return 7;
        case PizzaType::Star:
            return 9;
    }
    // Reached only by a value outside the enumeration, which then counts its points once.
    return 1;
}

std::int32_t Pizza::getStateNumber() const {
    // A heart pizza with 12 points gives 12 * 7 = 84.
    return AddPoint * Multiplier(pizzaType);
}

eng::GameObject& Pizza::GetPizzaBox() const {
    if (PizzaForms.empty()) throw std::out_of_range("PizzaForms is empty: the pizza has no box");
    // The box is taken as the last form, while the Packed stage shows form 7; the two agree when
    // the list holds exactly eight forms.
    return *PizzaForms.back();
}

void Pizza::hideAllForms() {
    for (auto& f : PizzaForms) f->SetActive(false);
}

void Pizza::ChangeForm(int number) {
    hideAllForms();
    // A negative number wraps to a huge index and at() throws, by which time all forms are already
    // hidden.
    form(static_cast<std::size_t>(number)).SetActive(true);
}

void Pizza::ChangePizzaState(PizzaState state) {
    if (state == pizzaState) return;
    // Boxing is accepted from any other stage, even Raw, and returns before the point is added.
    if (state == PizzaState::Packed) {
        ApplyPizzaState(state);
        return;
    }
    // A Raw pizza that missed the dough station therefore passes sauce, oven and the rest
    // unchanged and earns nothing there.
    if (state == PizzaState::Dough || pizzaState != PizzaState::Raw) {
        ++AddPoint;
        ApplyPizzaState(state);
    }
}

void Pizza::ApplyPizzaState(PizzaState state) {
    pizzaState = state;
    auto& tweens = world().tweens();
    // The length of the scale tweens below; the default offset of 0.5 gives 0.005.
    const float d = offset / 100.0f;
    switch (state) {
        case PizzaState::Raw:
            hideAllForms();
            break;
        case PizzaState::Dough: {
            eng::GameObject& f = form(0);
            f.SetActive(true);
            tweens.DOScale(f, glm::vec3(1.0f), d).SetDelay(0.1f).SetEase(eng::Ease::Linear);
            break;
        }
        case PizzaState::Rolled: {
            form(0).SetActive(false);
            eng::GameObject& f = form(1);
            f.SetActive(true);
            tweens.DOScale(f, glm::vec3(1.0f), d).SetEase(eng::Ease::Linear);
            break;
        }
        case PizzaState::Pressed: {
            form(1).SetActive(false);
            eng::GameObject& f = form(2);
            f.SetActive(true);
            tweens.DOScaleAxis(f, 1, 1.0f, d).SetEase(eng::Ease::OutBounce);
            break;
        }
        // Sauce and topping are laid over what is already visible, so the earlier forms stay on
        // until Baked hides them all.
        case PizzaState::Sauced: {
            eng::GameObject& f = form(3);
            f.SetActive(true);
            tweens.DOScale(f, glm::vec3(1.0f), d).SetDelay(0.3f);
            break;
        }
        case PizzaState::Topping:
            form(4).SetActive(true);
            break;
        case PizzaState::Baked:
            hideAllForms();
            form(5).SetActive(true);
            break;
        case PizzaState::PizzaTable:
            form(6).SetActive(true);
            break;
        case PizzaState::Packed: {
            eng::GameObject& box = form(7);
            box.SetActive(true);
            // The box object needs a child at index 1 to act as the lid; the tween turns it to the
            // identity rotation, since glm::quat takes w first.
            eng::GameObject& lid = box.transform().GetChild(1).gameObject();
            tweens.DOLocalRotateQuaternion(lid, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.1f);
            break;
        }
        // Changes no form: whatever was visible stays so until the pizza goes back to Raw.
        case PizzaState::Delivered:
            break;
        default:
            throw std::out_of_range(
                "Specified argument was out of the range of valid values. "
                "(Parameter 'state')");
    }
}
