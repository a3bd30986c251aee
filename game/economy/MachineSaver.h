/*
 * Holds one record type that ties a machine object to its line, kind and buttons, and lists its
 * fields by name so that generic engine code can reach them.
 */
#pragma once
// One machine slot of the saved layout: which machine stands where, and its buttons.
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/economy/MachineType.h"
#include "game/production/Assemblies.h"

// Declared only, as the references below need no full button types here.
class UnlockButton;
class UpdateButton;

struct MachineSaver {
    Assemblies assembly = Assemblies::Assembly1;
    MachineType machineType = MachineType::Dough;
    eng::Ref<eng::GameObject> machine;
    eng::Ref<UnlockButton> unlockButton;
    eng::Ref<UpdateButton> updateButton;  // optional
};

// A new member of the struct needs its own entry here to be listed.
template <>
struct eng::RecordFields<MachineSaver> {
    static constexpr std::tuple fields{
        eng::RecordField{"assembly", &MachineSaver::assembly},
        eng::RecordField{"machineType", &MachineSaver::machineType},
        eng::RecordField{"machine", &MachineSaver::machine},
        eng::RecordField{"unlockButton", &MachineSaver::unlockButton},
        eng::RecordField{"updateButton", &MachineSaver::updateButton}};
};
