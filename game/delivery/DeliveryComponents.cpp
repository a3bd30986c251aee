/*
 * Ties the delivery classes to the names that scene files use for them. Each add call names a
 * component, and the chained field and method calls give names to its members. Nothing is created
 * here; the function only describes types to the registry it is given.
 */
#include "game/delivery/DeliveryComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineEnumNames.h"
#include "game/delivery/CapacityFull.h"
#include "game/delivery/Delivered.h"
#include "game/delivery/DeliveryBoy.h"
#include "game/delivery/MenuToggle.h"
#include "game/delivery/PizzaBoxCapacityShow.h"
#include "game/delivery/PizzaBoxTextureUpgrade.h"
#include "game/delivery/UpgradeDelivery.h"
#include "game/delivery/WalkCycle.h"
#include "game/production/PizzaAssemblyLine.h"

// The strings are what scene files depend on. A C++ member can be renamed freely, but changing its
// string breaks the scenes that use it.
void RegisterDeliveryComponents(eng::ComponentRegistry& r) {
    // Only what a scene has to supply is listed; the pools, counters and slot indices are left out
    // because the hub builds them at run time. isBoyAvailable is listed because it starts false in
    // code: unless the scene sets it, the first hand-over waits for a BoyPresent event.
    r.add<Delivered>("Delivered")
        .field("pizzaAssemblyLine", &Delivered::pizzaAssemblyLine)
        .field("Container", &Delivered::Container)
        .field("pizzaBoxPrefab", &Delivered::pizzaBoxPrefab)
        .field("startingPosition", &Delivered::startingPosition)
        .field("row_difference", &Delivered::row_difference)
        .field("column_difference", &Delivered::column_difference)
        .field("deliveryBoy", &Delivered::deliveryBoy)
        .field("isBoyAvailable", &Delivered::isBoyAvailable)
        .field("pizzaUpgradeTexture", &Delivered::pizzaUpgradeTexture)
        .field("deliveryBoxesCountStackList", &Delivered::deliveryBoxesCountStackList)
        .field("StorageArea", &Delivered::StorageArea)
        .field("capacityFull", &Delivered::capacityFull)
        .field("capacityText", &Delivered::capacityText)
        .method("UpgradeDeliveryBoxesCount", &Delivered::UpgradeDeliveryBoxesCount)
        .method("UpgradePizzaBoxesStack", &Delivered::UpgradePizzaBoxesStack)
        .method("UpgradePizzaBoySpeed", &Delivered::UpgradePizzaBoySpeed)
        .method("UpgradePizzaBoxUpgradeTexture", &Delivered::UpgradePizzaBoxUpgradeTexture)
        .method("UpgradePizzaBoxesCount", &Delivered::UpgradePizzaBoxesCount);
    // The two methods are animation events, reached by name. ApplyAnimation is absent because the
    // hub calls it directly from code.
    r.add<DeliveryBoy>("DeliveryBoy")
        .field("animator", &DeliveryBoy::animator)
        .field("jumpPoint", &DeliveryBoy::jumpPoint)
        .field("isReaced", &DeliveryBoy::isReaced)
        .method("SetDelivery", &DeliveryBoy::SetDelivery)
        .method("BoyPresent", &DeliveryBoy::BoyPresent);
    r.add<WalkCycle>("WalkCycle")
        .field("legLeft", &WalkCycle::legLeft)
        .field("legRight", &WalkCycle::legRight)
        .field("armLeft", &WalkCycle::armLeft)
        .field("armRight", &WalkCycle::armRight)
        .field("stride", &WalkCycle::stride)
        .field("swingDegrees", &WalkCycle::swingDegrees);
    // "type" names the component in a scene file, so the panel's kind is written "upgradeType".
    r.add<UpgradeDelivery>("UpgradeDelivery")
        .field("upgradeType", &UpgradeDelivery::type)
        .field("prices", &UpgradeDelivery::prices)
        .field("text", &UpgradeDelivery::text)
        .field("buy_text", &UpgradeDelivery::buy_text)
        .field("upgradeImage", &UpgradeDelivery::upgradeImage)
        .field("loadingImage", &UpgradeDelivery::loadingImage)
        .field("percentage", &UpgradeDelivery::percentage)
        .field("percentage_Text", &UpgradeDelivery::percentage_Text)
        .field("description", &UpgradeDelivery::description)
        .field("description_Text", &UpgradeDelivery::description_Text)
        .field("descriptionText", &UpgradeDelivery::descriptionText)
        .field("maxText", &UpgradeDelivery::maxText)
        .field("buyButton", &UpgradeDelivery::buyButton)
        .field("enableButtonSprite", &UpgradeDelivery::enableButtonSprite)
        .field("disableButtonSprite", &UpgradeDelivery::disableButtonSprite)
        .field("action", &UpgradeDelivery::action)
        .field("notEnough", &UpgradeDelivery::notEnough)
        .field("notEnoughText", &UpgradeDelivery::notEnoughText)
        .method("UpdateDelivery", &UpgradeDelivery::UpdateDelivery);
    // The box prefab needs this component: applyTexture in the hub throws for a box without it.
    r.add<PizzaBoxTextureUpgrade>("PizzaBoxTextureUpgrade")
        .field("allmaterials", &PizzaBoxTextureUpgrade::allmaterials);
    // CapacityFull declares nothing itself; both members come from its base, but they are
    // registered under the derived name so that a scene can set them on this notice.
    r.add<CapacityFull>("CapacityFull")
        .field("text", &CapacityFull::text)
        .field("startPos", &CapacityFull::startPos);
    // Each object in the hub's StorageArea list has to carry this component, since the hub writes
    // its count into CapacityText there without a null check.
    r.add<PizzaBoxCapacityShow>("PizzaBoxCapacityShow")
        .field("CapacityText", &PizzaBoxCapacityShow::CapacityText);
    // A new MenuToggle member needs its own entry in this chain before a scene can set or call it.
    r.add<MenuToggle>("MenuToggle")
        .field("button", &MenuToggle::button)
        .field("menu", &MenuToggle::menu)
        .field("closeButton", &MenuToggle::closeButton)
        .field("opened", &MenuToggle::opened)
        .field("closed", &MenuToggle::closed)
        .method("Toggle", &MenuToggle::Toggle)
        .method("Open", &MenuToggle::Open)
        .method("Close", &MenuToggle::Close);
}
