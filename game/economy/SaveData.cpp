/*
 * Turns the stored progress into the factory's state at scene creation, and reads and writes that
 * progress for other components afterwards. Awake sets the shared instance, then restores each
 * machine from its line's speed level, its pizza-skip and, on a sped-up line, its unlocked flag;
 * the lines follow last. A machine that fails is put into its locked state without stopping the
 * rest. Getters read through preference slots that take their key on first use, while the setters
 * for machines and lines write by key. Pizza points are one comma-separated text, parsed here and
 * mended where needed.
 */
#include "game/economy/SaveData.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateButton.h"
#include "game/production/IInteractable.h"

namespace {

constexpr std::size_t kLines = 4;
constexpr std::size_t kKinds = eng::EnumNames<MachineType>::names.size();

using KeyTable = std::array<std::array<std::string, kKinds>, kLines>;

// Joins line name, kind name and suffix for each pair, indexed by the enum values. The results are
// storage keys, so renaming an enum entry would orphan the progress saved under the old name.
KeyTable makeMachineKeys(std::string_view suffix) {
    KeyTable keys;
    for (std::size_t l = 0; l < kLines; ++l) {
        for (std::size_t k = 0; k < kKinds; ++k) {
            keys[l][k] = std::string(eng::EnumNames<Assemblies>::names[l]) +
                         std::string(eng::EnumNames<MachineType>::names[k]) + std::string(suffix);
        }
    }
    return keys;
}

// An enum value outside the table throws std::out_of_range instead of reading past it.
const std::string& lookup(const KeyTable& keys, Assemblies assembly, MachineType machineType) {
    return keys.at(static_cast<std::size_t>(assembly)).at(static_cast<std::size_t>(machineType));
}

void writePoints(const std::vector<std::int32_t>& points, std::string& text) {
    text.clear();
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room. to_chars writes no terminator, hence the append up to r.ptr.
    char buf[16];
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) text.push_back(',');
        const auto r = std::to_chars(buf, buf + sizeof buf, points[i]);
        text.append(buf, r.ptr);
    }
}

}  // namespace

const std::string& SaveData::SpeedKey(Assemblies assembly) {
    static const std::array<std::string, 4> keys{"Assembly1Speed", "Assembly2Speed",
                                                 "Assembly3Speed", "Assembly4Speed"};
    return keys.at(static_cast<std::size_t>(assembly));
}

const std::string& SaveData::LineUnlockedKey(Assemblies assembly) {
    static const std::array<std::string, 4> keys{"Assembly1Unlocked", "Assembly2Unlocked",
                                                 "Assembly3Unlocked", "Assembly4Unlocked"};
    return keys.at(static_cast<std::size_t>(assembly));
}

const std::string& SaveData::PizzaPointsKey(Assemblies assembly) {
    static const std::array<std::string, 4> keys{"PizzaPointsAssembly1", "PizzaPointsAssembly2",
                                                 "PizzaPointsAssembly3", "PizzaPointsAssembly4"};
    return keys.at(static_cast<std::size_t>(assembly));
}

// The caller sizes points to the pool; that size decides how many fields are taken. With three
// entries, the text "5,-2" gives 5, 0, 0 and is stored again as "5,0,0".
void SaveData::GetPizzaPoints(Assemblies assembly, std::vector<std::int32_t>& points) const {
    std::fill(points.begin(), points.end(), 0);
    eng::PreferenceStore& prefs = world().prefs();
    const std::string& key = PizzaPointsKey(assembly);
    // Nothing saved yet leaves zeros and writes nothing.
    if (!prefs.HasKey(key)) return;
    const std::string text = prefs.GetString(key, "");
    std::string_view rest = text;
    std::size_t i = 0;
    bool mended = false;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view field = rest.substr(0, comma);
        // A comma at the very end leaves rest empty and ends the loop, so "1,2," reads as two
        // fields; an empty field before a comma fails to parse below.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        long long v = 0;
        const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
        // The pointer check rejects a number with something after it, such as "12x", which
        // from_chars alone would accept as 12.
        if (r.ec != std::errc{} || r.ptr != field.data() + field.size()) {
            // Past a field that does not read, nothing can be trusted to sit where it did.
            std::fill(points.begin(), points.end(), 0);
            mended = true;
            break;
        }
        // Parsing into long long lets a value too big for 32 bits get this far: 3000000000 becomes
        // 100000000 rather than failing the whole text.
        if (v < 0 || v > kMaxPizzaPoints) {
            v = std::clamp<long long>(v, 0, kMaxPizzaPoints);
            mended = true;
        }
        // More fields than the pool has entries: the surplus is dropped, so "1,2,3" for a pool of
        // two is stored as "1,2".
        if (i >= points.size()) {
            mended = true;
            break;
        }
        points[i++] = static_cast<std::int32_t>(v);
    }
    // A text shorter than the pool does not count as mended; its missing entries stay 0 and the
    // store is left alone.
    if (!mended) return;
    eng::Log::warn("Stored {} '{}' does not read as pizza points: mended", key, text.substr(0, 40));
    std::string fixed;
    writePoints(points, fixed);
    prefs.SetString(key, fixed);
}

void SaveData::StorePizzaPoints(Assemblies assembly, const std::vector<std::int32_t>& points,
                                std::string& text) {
    // Values are written as given; the range is applied when they are read back.
    writePoints(points, text);
    eng::PrefSlot& slot = pointsSlots_.at(static_cast<std::size_t>(assembly));
    if (slot.key().empty()) slot = eng::PrefSlot(PizzaPointsKey(assembly));
    slot.SetString(world().prefs(), text);
}

const std::string& SaveData::MachineKey(Assemblies assembly, MachineType machineType) {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const KeyTable keys = makeMachineKeys("");
    return lookup(keys, assembly, machineType);
}

const std::string& SaveData::MachineUnlockedKey(Assemblies assembly, MachineType machineType) {
    static const KeyTable keys = makeMachineKeys("Unlocked");
    return lookup(keys, assembly, machineType);
}

// Const because the getters are: the slots are mutable, and the key is put in on the first use of
// each pair.
eng::PrefSlot& SaveData::machineSlot(Assemblies assembly, MachineType machineType) const {
    eng::PrefSlot& slot = machineSlots_.at(static_cast<std::size_t>(assembly))
                              .at(static_cast<std::size_t>(machineType));
    if (slot.key().empty()) slot = eng::PrefSlot(MachineKey(assembly, machineType));
    return slot;
}

int SaveData::GetUnlockMachine(Assemblies assembly, MachineType machineType) const {
    return machineSlot(assembly, machineType).IntInRange(world().prefs(), 0, kMaxPizzaSkip);
}

// Stores the value unchecked; GetUnlockMachine brings it into range on the next read.
void SaveData::UnlockMachine(Assemblies assembly, MachineType machineType, int value) {
    world().prefs().SetInt(MachineKey(assembly, machineType), value);
}

int SaveData::GetAssemblyUnlockSpeed(Assemblies assembly) const {
    eng::PrefSlot& slot = speedSlots_.at(static_cast<std::size_t>(assembly));
    if (slot.key().empty()) slot = eng::PrefSlot(SpeedKey(assembly));
    return slot.IntInRange(world().prefs(), 0, kMaxLineSpeedLevel);
}

void SaveData::AssemblyUnlockSpeed(Assemblies assembly, int value) {
    world().prefs().SetInt(SpeedKey(assembly), value);
}

int SaveData::GetAssemblyUnlocked(Assemblies assembly) const {
    eng::PrefSlot& slot = lineSlots_.at(static_cast<std::size_t>(assembly));
    if (slot.key().empty()) slot = eng::PrefSlot(LineUnlockedKey(assembly));
    return slot.Int(world().prefs(), 0);
}

void SaveData::AssemblyUnlocked(Assemblies assembly) {
    world().prefs().SetInt(LineUnlockedKey(assembly), 1);
}

void SaveData::Awake() {
    // The first instance keeps the place, but the restore below runs for this one either way.
    if (!Instance) Instance = this;
    Initializa();
}

void SaveData::Initializa() {
    for (const MachineSaver& saver : machineSavers) {
        // Caught per machine, so one bad entry costs only itself. The line pass stays outside the
        // try, and its exceptions leave Awake.
        try {
            restoreMachine(saver);
        } catch (const std::exception& e) {
            // A stored state the machine cannot take: locked, as the nearest sound state.
            eng::Log::warn(
                "Stored progress of {} cannot be restored ({}): the machine stays locked",
                MachineKey(saver.assembly, saver.machineType), e.what());
            restoreLocked(saver);
        }
    }
    restoreLines();
}

// Also runs after restoreMachine has thrown partway, so it sets all three objects again and skips
// any reference that is not there.
void SaveData::restoreLocked(const MachineSaver& saver) {
    if (UpdateButton* updateButton = saver.updateButton.tryGet()) {
        updateButton->gameObject().SetActive(false);
    }
    if (eng::GameObject* machine = saver.machine.tryGet()) machine->SetActive(false);
    if (UnlockButton* unlockButton = saver.unlockButton.tryGet()) {
        unlockButton->gameObject().SetActive(true);
    }
}

void SaveData::restoreMachine(const MachineSaver& saver) {
    // L is the line's speed level, V the machine's pizza-skip. Together they give the upgrade
    // button's level, L - V + 3: on a line at level 0, skip 3 means no upgrade bought and skip 1
    // means two.
    const int L = GetAssemblyUnlockSpeed(saver.assembly);
    const int V = GetUnlockMachine(saver.assembly, saver.machineType);
    // Once the line has been sped up, locked machines carry a raised pizza-skip too, so only
    // the flag proves an unlock.
    const bool unlocked =
        L != 0
            ? world().prefs().GetInt(MachineUnlockedKey(saver.assembly, saver.machineType), 0) != 0
            : V != 0;
    eng::GameObject& machine = *saver.machine;
    UnlockButton& unlockButton = *saver.unlockButton;
    UpdateButton* updateButton = saver.updateButton.tryGet();
    IInteractable* station = machine.GetComponent<IInteractable>();
    if (unlocked && updateButton) {
        // A level the button cannot show (no pizza-skip, or one the bought levels cannot reach)
        // is not an unlock the player paid for.
        const int counter = L - V + 3;
        // Tested before anything is switched on. A counter equal to the number of prices is
        // allowed and means bought out; L 0 with V 5 gives -2 and is refused.
        if (V < 1 || counter < 0 || counter > static_cast<int>(updateButton->Price.size())) {
            eng::Log::warn(
                "Stored progress of {} does not fit (line level {}, pizza-skip {}): the machine "
                "stays locked",
                MachineKey(saver.assembly, saver.machineType), L, V);
            restoreLocked(saver);
            return;
        }
    }
    if (unlocked) {
        if (updateButton) {
            updateButton->counter = L - V + 3;
            updateButton->updateText();
            // At the fastest it shows as bought out.
            updateButton->gameObject().SetActive(true);
        }
        // The skip value goes in before activation, so the station already has it when the machine
        // comes on.
        if (station) station->SkipPizzas(V);
        machine.SetActive(true);
        unlockButton.gameObject().SetActive(false);
    } else if (L != 0) {
        if (updateButton) {
            // Locked on a sped-up line: the hidden upgrade button is set back to its first price,
            // and the station still receives the stored skip.
            updateButton->counter = 0;
            updateButton->updateText();
            updateButton->gameObject().SetActive(false);
        }
        if (station) station->SkipPizzas(V);
        machine.SetActive(false);
        unlockButton.gameObject().SetActive(true);
    } else {
        // Here L and V are both 0, so there is no level or skip to pass on.
        unlockButton.gameObject().SetActive(true);
        machine.SetActive(false);
        if (updateButton) updateButton->gameObject().SetActive(false);
    }
}

void SaveData::restoreLines() {
    if (mainMachines.empty() && UnlockButtons.empty()) return;
    const int U2 = GetAssemblyUnlocked(Assemblies::Assembly2);
    const int U3 = GetAssemblyUnlocked(Assemblies::Assembly3);
    const int U4 = GetAssemblyUnlocked(Assemblies::Assembly4);
    mainMachines.at(0)->SetActive(U2 != 0);
    UnlockButtons.at(0)->SetActive(U2 == 0);
    mainMachines.at(1)->SetActive(U3 != 0);
    UnlockButtons.at(1)->SetActive(U3 == 0);
    mainMachines.at(2)->SetActive(U4 != 0);
    UnlockButtons.at(2)->SetActive(U4 == 0);
    // Lines are offered strictly in order.
    if (U2 == 0) {
        mainMachines[1]->SetActive(false);
        UnlockButtons[1]->SetActive(false);
        mainMachines[2]->SetActive(false);
        UnlockButtons[2]->SetActive(false);
    }
    if (U3 == 0) {
        mainMachines[2]->SetActive(false);
        UnlockButtons[2]->SetActive(false);
    }
}
