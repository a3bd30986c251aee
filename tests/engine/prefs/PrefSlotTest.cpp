#include "engine/prefs/PrefSlot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using eng::PreferenceStore;
using eng::PrefSlot;

class PrefSlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("slicework-slot-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// A slot read after every kind of change gives what the store's own Get gives: the place it
// keeps is looked up again whenever keys come or go.
TEST_F(PrefSlotTest, ReadsWhatTheStoreGivesAfterEveryChange) {
    PreferenceStore prefs(dir_ / "prefs.sqlite3");
    const std::string key = "Level";
    PrefSlot slot(key), ranged(key);
    struct Step {
        const char* name;
        std::function<void(PreferenceStore&)> change;
    };
    const Step steps[] = {
        {"absent", [](PreferenceStore&) {}},
        {"created", [&](PreferenceStore& p) { p.SetInt(key, 2); }},
        {"set again", [&](PreferenceStore& p) { p.SetInt(key, 1); }},
        {"other keys added",
         [](PreferenceStore& p) {
             for (int i = 0; i < 64; ++i) p.SetInt("Other" + std::to_string(i), i);
         }},
        {"deleted", [&](PreferenceStore& p) { p.DeleteKey(key); }},
        {"made again", [&](PreferenceStore& p) { p.SetInt(key, 2); }},
        {"made a text", [&](PreferenceStore& p) { p.SetString(key, "2"); }},
        {"an int again", [&](PreferenceStore& p) { p.SetInt(key, 1); }},
        {"all deleted", [](PreferenceStore& p) { p.DeleteAll(); }},
        {"out of range", [&](PreferenceStore& p) { p.SetInt(key, 7); }},
        {"below range", [&](PreferenceStore& p) { p.SetInt(key, -5); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change(prefs);
        EXPECT_EQ(slot.Int(prefs, -1), prefs.GetInt(key, -1));
        // A value out of range: the slot asks the store, which clamps it and stores that.
        const int viaSlot = ranged.IntInRange(prefs, 0, 2, -1);
        EXPECT_EQ(viaSlot, prefs.GetIntInRange(key, 0, 2, -1));
    }
    EXPECT_EQ(prefs.GetInt(key, -1), 0);  // -5 clamped and stored
}

// A store made where another was freed is not taken for it.
TEST_F(PrefSlotTest, AnotherStoreInTheSamePlaceIsLookedUpAfresh) {
    PrefSlot slot("Level");
    auto storage = std::make_unique<std::optional<PreferenceStore>>();
    storage->emplace(dir_ / "a.sqlite3");
    (*storage)->SetInt("Level", 1);
    EXPECT_EQ(slot.Int(**storage), 1);
    storage->reset();
    storage->emplace(dir_ / "b.sqlite3");
    EXPECT_EQ(slot.Int(**storage, -1), -1);
    (*storage)->SetInt("Level", 2);
    EXPECT_EQ(slot.Int(**storage, -1), 2);
}

}  // namespace
