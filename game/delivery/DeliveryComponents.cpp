#include "game/delivery/DeliveryComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/delivery/Delivered.h"
#include "game/production/PizzaAssemblyLine.h"

void RegisterDeliveryComponents(eng::ComponentRegistry& r) {
    r.add<Delivered>("Delivered")
        .field("pizzaAssemblyLine", &Delivered::pizzaAssemblyLine)
        .field("StorageArea", &Delivered::StorageArea)
        .field("startingPosition", &Delivered::startingPosition)
        .field("row_difference", &Delivered::row_difference)
        .field("column_difference", &Delivered::column_difference);
}
