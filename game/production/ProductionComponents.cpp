/*
 * Describes the production components to the component registry, binding a class name to each type
 * and field names to member pointers. Templates hold the fields that the targeting stations have
 * in common, so arm and spray stations add just what differs. Working state such as a station's
 * pizzaTarget is left out, since the stations fill it in as they run.
 */
#include "game/production/ProductionComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/production/ConvertToBox.h"
#include "game/production/DougnMachine.h"
#include "game/production/HeaterMachine.h"
#include "game/production/PackingMachine.h"
#include "game/production/ChangeMesh.h"
#include "game/production/Pizza.h"
#include "game/production/PizzaAssemblyLine.h"
#include "game/production/PizzaRemover.h"
#include "game/production/PressMachine.h"
#include "game/production/RollerMachine.h"
#include "game/production/SauseMachine.h"
#include "game/production/TableMachine.h"
#include "game/production/ToppingMachine.h"
#include "game/production/UpdateAssembly.h"
#include "game/production/UpdateMachine.h"
#include "game/production/checkAndDisable.h"
#include "game/production/fire_wiggle.h"
#include "game/production/flickering.h"

namespace {

// Takes the builder by value and returns the end of the chain, so a caller can go on adding
// fields. T must have all six members; since they are inherited from TargetingStation,
// &T::skipPizzas has the type of a pointer to a member of that base, which field() has to accept
// for a builder of T.
template <class T>
eng::TypeBuilder<T> targetingFields(eng::TypeBuilder<T> b) {
    return b.field("startMovingMachine", &T::startMovingMachine)
        .field("endingPosition", &T::endingPosition)
        .field("_pizzaAssemblyLine", &T::_pizzaAssemblyLine)
        .field("skipPizzas", &T::skipPizzas)
        .field("TimerToResetMachine", &T::TimerToResetMachine)
        .field("assembly", &T::assembly);
}

// For stations that also move an arm: machine is the moving part and startingPosition its rest
// point.
template <class T>
void addArmStation(eng::ComponentRegistry& r, const char* name) {
    targetingFields(r.add<T>(name))
        .field("machine", &T::machine)
        .field("startingPosition", &T::startingPosition);
}

// For stations without an arm; particleSelected must be set, because spraying and the money pop-up
// both dereference it.
template <class T>
void addSprayStation(eng::ComponentRegistry& r, const char* name) {
    targetingFields(r.add<T>(name)).field("particleSelected", &T::particleSelected);
}

}  // namespace

void RegisterProductionComponents(eng::ComponentRegistry& r) {
    r.add<Pizza>("Pizza")
        .field("pizzaType", &Pizza::pizzaType)
        .field("pizzaState", &Pizza::pizzaState)
        .field("PizzaForms", &Pizza::PizzaForms)
        .field("offset", &Pizza::offset)
        .field("startMoving", &Pizza::startMoving)
        .field("AddPoint", &Pizza::AddPoint);
    // The pool, the moving list, the release counter and the timer are not bound here; these
    // fields are the line's setup and its links to other objects.
    r.add<PizzaAssemblyLine>("PizzaAssemblyLine")
        .field("pizza", &PizzaAssemblyLine::pizza)
        .field("startingPosition", &PizzaAssemblyLine::startingPosition)
        .field("PizzaContainer", &PizzaAssemblyLine::PizzaContainer)
        .field("pizzaControllingSlider", &PizzaAssemblyLine::pizzaControllingSlider)
        .field("pizzaMovingAndMakingConstant", &PizzaAssemblyLine::pizzaMovingAndMakingConstant)
        .field("pizzaMovingSpeed", &PizzaAssemblyLine::pizzaMovingSpeed)
        .field("waitToMoveNextPizza", &PizzaAssemblyLine::waitToMoveNextPizza)
        .field("upperlimitofSpeed", &PizzaAssemblyLine::upperlimitofSpeed)
        .field("carryingMachine", &PizzaAssemblyLine::carryingMachine)
        .field("beltMovingSpeed", &PizzaAssemblyLine::beltMovingSpeed)
        .field("machines", &PizzaAssemblyLine::machines)
        .field("_updateButtons", &PizzaAssemblyLine::_updateButtons)
        .field("_unlockedButtons", &PizzaAssemblyLine::_unlockedButtons)
        .field("limit", &PizzaAssemblyLine::limit)
        .field("_Assemblies", &PizzaAssemblyLine::_Assemblies);
    // Components registered without fields can still be found by name, but expose no values here.
    r.add<UpdateMachine>("UpdateMachine");
    r.add<UpdateAssembly>("UpdateAssembly");
    addArmStation<DougnMachine>(r, "DougnMachine");
    addArmStation<PressMachine>(r, "PressMachine");
    addArmStation<TableMachine>(r, "TableMachine");
    addSprayStation<SauseMachine>(r, "SauseMachine");
    addSprayStation<ToppingMachine>(r, "ToppingMachine");
    // runOnce guards the roller's spin: if it is already true when Start runs, the spin is not
    // started.
    r.add<RollerMachine>("RollerMachine")
        .field("runOnce", &RollerMachine::runOnce)
        .field("assembly", &RollerMachine::assembly);
    r.add<HeaterMachine>("HeaterMachine").field("assembly", &HeaterMachine::assembly);
    r.add<ConvertToBox>("ConvertToBox");
    r.add<PackingMachine>("PackingMachine");
    // The remover has no skipPizzas, assembly or watchdog timer, so it cannot go through
    // targetingFields and lists its fields itself. startMovingMachine needs no binding, as Start
    // resets it.
    r.add<PizzaRemover>("PizzaRemover")
        .field("machine", &PizzaRemover::machine)
        .field("startingPosition", &PizzaRemover::startingPosition)
        .field("endingPosition", &PizzaRemover::endingPosition)
        .field("_pizzaAssemblyLine", &PizzaRemover::_pizzaAssemblyLine)
        .field("Hole", &PizzaRemover::Hole);
    r.add<fire_wiggle>("fire_wiggle")
        .field("t", &fire_wiggle::t)
        .field("wiggle_t", &fire_wiggle::wiggle_t)
        .field("initial_start_speed", &fire_wiggle::initial_start_speed)
        .field("initial_emission_rate", &fire_wiggle::initial_emission_rate)
        .field("initial_lifetime", &fire_wiggle::initial_lifetime)
        .field("initial_size", &fire_wiggle::initial_size);
    r.add<flickering>("flickering")
        .field("intensity", &flickering::intensity)
        .field("t", &flickering::t);
    r.add<ChangeMesh>("ChangeMesh").field("pos", &ChangeMesh::pos);
    r.add<checkAndDisable>("checkAndDisable").field("timer", &checkAndDisable::timer);
}
