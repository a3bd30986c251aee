#include "game/delivery/DeliveryComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineEnumNames.h"
#include "game/delivery/CapacityFull.h"
#include "game/delivery/Delivered.h"
#include "game/delivery/DeliveryBoy.h"
#include "game/delivery/PizzaBoxCapacityShow.h"
#include "game/delivery/PizzaBoxTextureUpgrade.h"
#include "game/production/PizzaAssemblyLine.h"

void RegisterDeliveryComponents(eng::ComponentRegistry& r) {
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
        .field("capacityText", &Delivered::capacityText);
    r.add<DeliveryBoy>("DeliveryBoy")
        .field("animator", &DeliveryBoy::animator)
        .field("jumpPoint", &DeliveryBoy::jumpPoint);
    r.add<PizzaBoxTextureUpgrade>("PizzaBoxTextureUpgrade")
        .field("allmaterials", &PizzaBoxTextureUpgrade::allmaterials);
    r.add<CapacityFull>("CapacityFull");
    r.add<PizzaBoxCapacityShow>("PizzaBoxCapacityShow")
        .field("CapacityText", &PizzaBoxCapacityShow::CapacityText);
}
