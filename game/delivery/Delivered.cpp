/*
 * Turns pizzas arriving at the hub into stacked boxes, coins and loads for the delivery boy.
 * OnTriggerEnter leads to AddPizza, which moves a box from the pizzaBoxes pool to PizzaStack and
 * starts its jump; the end of the jump calls Landed, which pays. Update refreshes the capacity
 * texts and, while the boy is free, hands over a load carried by boxes of the second pool,
 * DeliveryBoxes. pizzaCounter, rowIndex, columnIndex and con together describe the next free slot,
 * so they have to change together. Initializa must have built the pools before the first pizza
 * arrives.
 */
#include "game/delivery/Delivered.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/delivery/CapacityFull.h"
#include "game/delivery/DeliveryBoy.h"
#include "game/delivery/PizzaBoxCapacityShow.h"
#include "game/delivery/PizzaBoxTextureUpgrade.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MoneyDisplay.h"
#include "game/presentation/SoundManager.h"
#include "game/production/Pizza.h"
#include "game/production/PizzaAssemblyLine.h"

namespace {

// A production credit, landing or hand-over: at the pay factor running now, into the ledger and
// the income the player is shown. What was paid.
float payProduction(float coins) {
    // The factor is read at the moment of payment, so a box stacked before the factor changes is
    // paid at the new one when it lands.
    CoinGenerationSpeed& speed = *CoinGenerationSpeed::Instance;
    const float paid = coins * speed.ProductionPayFactor();
    CoinManager::instance->AddCoin(paid);
    speed.ProductionCredited(paid);
    return paid;
}

constexpr int kRows = 7;
constexpr int kTopLevel = 5;
constexpr const char* kDeliveryLevelKey = "deliveryBoxesCount";
constexpr const char* kStackKey = "pizzaBoxesStack";

// Writes straight into the caller's string without a temporary. Sixteen characters hold any 32-bit
// int with its sign (11 at most), so the conversion result needs no error check.
void appendInt(std::string& out, int v) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace

void Delivered::Awake() {
    // The first hub to wake keeps the shared instance; a later one does not replace it.
    if (!instance) instance = this;
    // Sized once: boxes move between these lists, never more than a pool's worth.
    pizzaBoxes.reserve(kPoolSize);
    DeliveryBoxes.reserve(kPoolSize);
    PizzaStack.reserve(kPoolSize);
    selectedPizzaBoxes.reserve(kPoolSize);
}

void Delivered::Start() {
    Initializa();
}

void Delivered::Initializa() {
    eng::Transform& parent = Container->transform();
    // Both pools are filled alike, with inactive boxes under Container: pizzaBoxes supplies the
    // stack, DeliveryBoxes the loads the boy carries.
    for (auto* pool : {&pizzaBoxes, &DeliveryBoxes}) {
        for (int i = 0; i < kPoolSize; ++i) {
            eng::GameObject& box = world().Instantiate(*pizzaBoxPrefab, &parent);
            box.SetActive(false);
            pool->emplace_back(&box);
        }
    }
    // 7 rows by 2 columns, one line's share of a layer. The literal 14 in AddPizza, SlotPosition
    // and resheffel has to agree with it, or capacity and layout drift apart.
    pizzaBoxesCount = 14;
    eng::PreferenceStore& prefs = world().prefs();
    // Levels outside 0..5 (a hand-edited store) are clamped where they are read.
    if (prefs.GetIntInRange(kDeliveryLevelKey, 0, kTopLevel) <= 0)
        prefs.SetInt(kDeliveryLevelKey, 0);
    // The stored level is an index, so the list needs an entry for each level from 0 to 5; at()
    // throws on a shorter one.
    deliveryBoxesCount = deliveryBoxesCountStackList.at(
        static_cast<std::size_t>(prefs.GetIntInRange(kDeliveryLevelKey, 0, kTopLevel)));
    const int stack = prefs.GetIntInRange(kStackKey, 0, kTopLevel);
    // Capacity multiplies by this level, so 0 would leave the hub unable to hold a box; the lowest
    // level is therefore 1 and is stored as such.
    if (stack <= 0) {
        pizzaBoxesStack = 1;
        prefs.SetInt(kStackKey, 1);
    } else {
        pizzaBoxesStack = stack;
    }
    world().StartRoutine(*this, waitAndExecuteFunctionalities());
}

eng::Routine Delivered::waitAndExecuteFunctionalities() {
    co_await eng::WaitForSeconds(1.0);
    eng::PreferenceStore& prefs = world().prefs();
    const int speed = prefs.GetIntInRange(pizzaBoySpeedConstant, 0, kTopLevel);
    if (speed <= 0) {
        pizzaBoySpeed = 1;
        prefs.SetInt(pizzaBoySpeedConstant, 1);
        deliveryBoy->animator->SetFloat("speedMultiplier", 1.0f);
    } else {
        pizzaBoySpeed = speed / 5;
        deliveryBoy->animator->SetFloat("speedMultiplier", static_cast<float>(speed / 5 + 1));
    }
    const int texture = prefs.GetIntInRange(pizzaBoxUpgradeTextureConstant, 0, kTopLevel);
    if (texture <= 0) {
        pizzaBoxUpgradeTexture = 0;
        prefs.SetInt(pizzaBoxUpgradeTextureConstant, 0);
    } else {
        pizzaBoxUpgradeTexture = texture;
    }
    UpgradeTexturesOfAllAssemblyLines(pizzaBoxUpgradeTexture);
}

void Delivered::OnTriggerEnter(eng::Collider& other) {
    if (other.GetComponent<Pizza>()) AddPizza(other.gameObject());
}

void Delivered::AddPizza(eng::GameObject& target) {
    // Cycles through 0 to 3, which gives successive arrivals jump times of 0.55, 0.60, 0.65 and
    // 0.50 s, so boxes arriving close together do not all land at once. Pizzas turned away below
    // advance it too.
    pizzaWaitArtificially = pizzaWaitArtificially == 3 ? 0 : pizzaWaitArtificially + 1;
    ++pizzasArrived_;
    Pizza* pizza = target.GetComponent<Pizza>();
    PizzaAssemblyLine* line = nullptr;
    // The owning line is needed on each path below, because RemoveMovingPizza is how the pizza
    // leaves the belt whether or not it gets a box.
    for (auto& l : pizzaAssemblyLine) {
        if (l->isGameObjectInList(pizza)) {
            line = l.get();
            applyTexture(pizza->GetPizzaBox(), pizzaBoxUpgradeTexture);
            break;
        }
    }
    // Every pizza reaching the hub is expected on a listed line's belt.
    if (!line) throw std::runtime_error("The pizza '" + target.path() + "' is on no listed line");
    if (stopFurnello) {
        ++pizzasDropped_;
        line->RemoveMovingPizza(pizza);
        return;
    }
    // pizzaCounter includes boxes still in the air, so a burst of arrivals cannot overfill the hub
    // before the first one lands.
    if (pizzaCounter >= Capacity()) {
        ++pizzasRefused_;
        line->RemoveMovingPizza(pizza);
        capacityFull->gameObject().SetActive(true);
        return;
    }
    // Not zero here: with no lines Capacity() is 0 and the check above has already returned.
    const int perLayer = 14 * PizzaAssemblyLinesCount;
    // The layer is full, so the next one starts at its first slot. With one line the 15th box
    // finds pizzaCounter at 14, and 14 / 14 = 1 exceeds con 0.
    if (pizzaCounter / perLayer > con) {
        ++con;
        rowIndex = 0;
        columnIndex = 0;
    }
    // Whole coins, fixed on arrival: texture level 2 and state number 4 give 2 * 3 + 4 = 10. A
    // texture upgrade during the jump does not change it.
    const float price = static_cast<float>(
        static_cast<int>(static_cast<float>(pizzaBoxUpgradeTexture * 3 + pizza->getStateNumber())));
    eng::GameObject& box = AddPizzaToQueueList(*pizzaBoxes.at(0), price);
    box.transform().setPosition(target.transform().position());
    const float duration = 0.5f + 0.05f * static_cast<float>(pizzaWaitArtificially);
    // The callback keeps its own copy of the price and kind, because the pizza has gone back to
    // its line by the time the jump ends.
    world()
        .tweens()
        .DOJump(box, SlotAt(rowIndex, columnIndex, con), 100.0f, 1, duration)
        .OnComplete(eng::Callback::make(
            this, [b = eng::Ref<eng::GameObject>(box), price,
                   kind = pizza->pizzaType](Delivered& hub) { hub.Landed(*b, price, kind); }));
    // A column of 7 is filled before the next one begins. After the 14th box of a single line
    // columnIndex is 2, one past the layer; the layer step above resets it when the next box
    // comes.
    if (rowIndex == kRows - 1) {
        rowIndex = 0;
        columnIndex = std::clamp(columnIndex + 1, 0, 2 * PizzaAssemblyLinesCount);
    } else {
        ++rowIndex;
    }
    // Comes last because the pizza's position, state number and type are still read above.
    line->RemoveMovingPizza(pizza);
}

std::int64_t Delivered::boxesLanded(PizzaType kind) const {
    // An unlisted kind, even a negative one, becomes an index past the end here, so one comparison
    // covers both sides of the range.
    const auto i = static_cast<std::size_t>(kind);
    return i < landedByKind_.size() ? landedByKind_[i] : 0;
}

void Delivered::Landed(eng::GameObject& box, float price, PizzaType kind) {
    const glm::vec3 at = box.transform().position();
    // Payment comes before the pop-up logic and does not depend on it: a merged or missing pop-up
    // still credits the coins.
    const float paid = payProduction(price);
    coinsPaid_ += paid;
    const double now = world().time().time;
    eng::GameObject* last = lastPopupBox_.tryGet();
    MoneyDisplay* shown = last ? last->GetComponent<MoneyDisplay>() : nullptr;
    // AddToShown is tried only when both time and distance fit, and a false from it leads to a
    // separate pop-up. The time runs from the pop-up's start, not from the last merge: with
    // landings at 0, 0.2 and 0.3 s in one spot, the third gets its own.
    const bool merged = shown && now - lastPopupAt_ <= kPopupMergeSeconds &&
                        glm::distance(at, lastPopupFrom_) <= kPopupMergeDistance &&
                        shown->AddToShown(paid);
    auto* display = box.GetComponent<MoneyDisplay>();
    if (!merged && display) {
        display->MoveTowardsPosition(at + glm::vec3(0, 10, 0), at + glm::vec3(0, 100, 0), paid,
                                     0.5f);
        // Only a pop-up that is really playing is remembered as a target for later merges.
        if (!display->notPlaying) {
            lastPopupBox_ = &box;
            lastPopupAt_ = now;
            lastPopupFrom_ = at;
        }
    }
    ++boxesLanded_;
    if (const auto i = static_cast<std::size_t>(kind); i < landedByKind_.size()) ++landedByKind_[i];
    SoundManager::Instance->PlayingSound(7);
}

// Moves a box from the free pool to the hub. PizzaStack and selectedPizzaBoxes are appended
// together, so index i means the same box in both; the rearranging relies on that order.
eng::GameObject& Delivered::AddPizzaToQueueList(eng::GameObject& pizza, float price) {
    PizzaStack.push_back(PizzaBoxProperties{&pizza, price});
    const eng::HandleId id = pizza.handle();
    std::erase_if(pizzaBoxes, [id](const eng::Ref<eng::GameObject>& b) { return b.id() == id; });
    pizza.SetActive(true);
    selectedPizzaBoxes.emplace_back(&pizza);
    // A box standing on the hub during a texture upgrade was not in pizzaBoxes then, so its look
    // is set each time it is taken.
    applyTexture(pizza, pizzaBoxUpgradeTexture);
    ++pizzaCounter;
    return pizza;
}

// Takes the newest box. It goes to the back of the pool while AddPizza takes from the front, so it
// is reused last; the returned record still refers to it, which lets the caller read its position.
PizzaBoxProperties Delivered::RemovePizzaToQueueList() {
    if (PizzaStack.empty()) throw std::out_of_range("no box stands on the hub");
    PizzaBoxProperties top = PizzaStack.back();
    PizzaStack.pop_back();
    eng::GameObject& box = *top.pizzaBox;
    pizzaBoxes.emplace_back(&box);
    box.SetActive(false);
    const eng::HandleId id = box.handle();
    std::erase_if(selectedPizzaBoxes,
                  [id](const eng::Ref<eng::GameObject>& b) { return b.id() == id; });
    --pizzaCounter;
    return top;
}

void Delivered::Update() {
    // Runs before the hand-over, so the texts show the reduced count one frame later.
    ChangeCapacityOfPizzaBoxContainer();
    if (isBoyAvailable && !delievryStarted) DeliverToDelieryBoy();
}

void Delivered::ChangeCapacityOfPizzaBoxContainer() {
    // Only this hub writes these texts: they change only when their numbers do.
    CapacityShown& shown = capacityShown_;
    if (shown.counter == pizzaCounter && shown.capacity == Capacity() &&
        shown.areas == StorageArea.size() && shown.prefix == capacityText)
        return;
    shown.counter = -1;  // a write that throws part way is tried again next frame
    for (auto& area : StorageArea) {
        std::string& text = area->GetComponent<PizzaBoxCapacityShow>()->CapacityText->text;
        // The text reads prefix, count, slash, capacity: 12 boxes with two lines at stack level 1
        // end in 12/28.
        text.assign(capacityText);
        appendInt(text, pizzaCounter);
        text.push_back('/');
        appendInt(text, Capacity());
    }
    shown.counter = pizzaCounter;
    shown.capacity = Capacity();
    shown.areas = StorageArea.size();
    shown.prefix.assign(capacityText);
}

void Delivered::DeliverToDelieryBoy() {
    const int d = deliveryBoxesCount;
    const int C = Capacity();
    int n;
    // A load smaller than the capacity leaves only when more than d boxes stand: with d = 10 and C
    // = 14 the boy goes at 11 and one box stays. With d = 20 he waits for a full hub and takes 14.
    if (d < C) {
        if (pizzaCounter <= d) return;
        n = d;
    } else {
        if (pizzaCounter < C) return;
        n = C;
    }
    // A load of nothing (no line yet, or a designer's 0) would send the boy off empty-handed.
    if (n <= 0) return;
    eng::Transform& boy = deliveryBoy->transform();
    for (int i = 0; i < n; ++i) {
        // The stacked box returns to its pool and a carried one appears in its place, so a load
        // does not use up boxes the stack needs.
        const PizzaBoxProperties record = RemovePizzaToQueueList();
        eng::GameObject& carried = *DeliveryBoxes.at(static_cast<std::size_t>(i));
        carried.transform().setPosition(record.pizzaBox->transform().position());
        applyTexture(carried, pizzaBoxUpgradeTexture);
        carried.SetActive(true);
        carried.transform().SetParent(&boy, true);
        // The second payment for the box: a price of 9 gives 3 coins before the pay factor.
        coinsPaid_ += payProduction(record.pizzaBoxPrice / 3.0f);
    }
    const glm::vec3 top = deliveryBoy->jumpPoint->transform().position();
    const bool partial = d < C;
    for (int i = 0; i < n; ++i) {
        eng::GameObject& carried = *DeliveryBoxes[static_cast<std::size_t>(i)];
        eng::Tween t = world().tweens().DOMove(
            carried, top + glm::vec3(0.0f, 10.0f * static_cast<float>(i), 0.0f), 0.25f);
        // After a partial load the next slot must follow the lower count. Each box's callback
        // recomputes it from pizzaCounter alone, so repeating it does no harm.
        if (partial) t.OnComplete(eng::Callback::member<&Delivered::resheffel>(this));
    }
    if (!partial) {
        pizzaCounter = 0;
        rowIndex = 0;
        columnIndex = 0;
        con = 0;
    }
    ++deliveries_;
    boxesDelivered_ += n;
    world().StartRoutine(*this, startAftreWait());
}

eng::Routine Delivered::startAftreWait() {
    // stopFurnello turns arrivals away while the load is lifted; the other two flags keep Update
    // from starting a second hand-over until BoyPresent resets them.
    stopFurnello = true;
    delievryStarted = true;
    isBoyAvailable = false;
    // Longer than the 0.25 s moves, so the boxes are in place before he walks.
    co_await eng::WaitForSeconds(1.0);
    deliveryBoy->ApplyAnimation(true);
    stopFurnello = false;
}

void Delivered::HideDeliveredBoxes() {
    eng::Transform& parent = Container->transform();
    // The load's size is not kept, so the whole pool is detached from the boy and hidden.
    for (auto& box : DeliveryBoxes) {
        box->transform().SetParent(&parent, true);
        box->SetActive(false);
    }
}

void Delivered::AddPizzaAssemblyLine() {
    // Runs before the count goes up, so the first line shows area 0. The boxes are laid out
    // afterwards because their slots depend on the new count.
    EnablePizzaAssemblyLine();
    ++PizzaAssemblyLinesCount;
    ReArrangePizzaBoxesOnAddingNewAssemblyLine();
}

void Delivered::RemovePizzaAssemblyLine() {
    --PizzaAssemblyLinesCount;
    EnablePizzaAssemblyLine();
}

void Delivered::EnablePizzaAssemblyLine() {
    for (auto& area : StorageArea) area->SetActive(false);
    StorageArea.at(static_cast<std::size_t>(PizzaAssemblyLinesCount))->SetActive(true);
}

// Columns run toward negative x, rows toward negative z, and layers rise by about 14.3 units:
// layer 2 lies some 28.6 above the start.
glm::vec3 Delivered::SlotAt(int row, int column, int layer) const {
    const glm::vec3 s = startingPosition->transform().position();
    return {s.x - column_difference * static_cast<float>(column),
            s.y + static_cast<float>(layer) * 100.0f / 7.0f,
            s.z - row_difference * static_cast<float>(row)};
}

glm::vec3 Delivered::SlotPosition(int i) const {
    // No line has joined yet: one line's layout, rather than a division by zero.
    const int perLayer = 14 * std::max(1, PizzaAssemblyLinesCount);
    // With two lines a layer holds 28, so box 30 goes to row 2, column 0, layer 1.
    return SlotAt(i % kRows, (i % perLayer) / kRows, i / perLayer);
}

void Delivered::ReArrangePizzaBoxesOnAddingNewAssemblyLine() {
    for (std::size_t i = 0; i < selectedPizzaBoxes.size(); ++i) {
        // A wider layer changes existing slots: box 14 moves from layer 1 with one line to column
        // 2 of layer 0 with two.
        selectedPizzaBoxes[i]->transform().setPosition(SlotPosition(static_cast<int>(i)));
    }
    resheffel();
}

// Derives the next free slot from the count: 17 boxes and one line give row 3, column 0, layer 1.
void Delivered::resheffel() {
    const int perLayer = 14 * PizzaAssemblyLinesCount;
    const int i = pizzaCounter;
    rowIndex = i % kRows;
    con = perLayer > 0 ? i / perLayer : 0;
    columnIndex = perLayer > 0 ? (i % perLayer) / kRows : 0;
}

int Delivered::upgradeLevel(const char* key) {
    eng::PreferenceStore& prefs = world().prefs();
    const int next = prefs.GetIntInRange(key, 0, kTopLevel) + 1;
    if (next > kTopLevel) return -1;
    prefs.SetInt(key, next);
    return next;
}

void Delivered::UpgradeDeliveryBoxesCount() {
    const int level = upgradeLevel(kDeliveryLevelKey);
    if (level < 0) return;
    deliveryBoxesCount = deliveryBoxesCountStackList.at(static_cast<std::size_t>(level));
}

void Delivered::UpgradePizzaBoxesStack() {
    const int level = upgradeLevel(kStackKey);
    if (level < 0) return;
    // With two lines, going from level 2 to 3 raises Capacity from 56 to 84.
    pizzaBoxesStack = level;
}

void Delivered::UpgradePizzaBoySpeed() {
    const int level = upgradeLevel(pizzaBoySpeedConstant);
    if (level < 0) return;
    pizzaBoySpeed = level / 5;
    deliveryBoy->animator->SetFloat("speedMultiplier", static_cast<float>(level / 5 + 1));
}

void Delivered::UpgradePizzaBoxUpgradeTexture() {
    const int level = upgradeLevel(pizzaBoxUpgradeTextureConstant);
    if (level < 0) return;
    pizzaBoxUpgradeTexture = level;
    UpgradeTexturesOfAllAssemblyLines(level);
}

void Delivered::UpgradeTexturesOfAllAssemblyLines(int number) {
    for (auto& line : pizzaAssemblyLine) {
        for (const auto& p : line->AllPizzasInAssembly()) applyTexture(p->GetPizzaBox(), number);
    }
    for (auto& box : pizzaBoxes) applyTexture(*box, number);
    for (auto& box : DeliveryBoxes) applyTexture(*box, number);
}

void Delivered::applyTexture(eng::GameObject& box, int level) const {
    auto* look = box.GetComponent<PizzaBoxTextureUpgrade>();
    if (!look)
        throw std::runtime_error("the box '" + box.path() + "' has no PizzaBoxTextureUpgrade");
    // The texture list needs an entry for each level from 0 to 5.
    look->ApplyTexture(pizzaUpgradeTexture.at(static_cast<std::size_t>(level)));
}
