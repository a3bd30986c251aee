#include "engine/prefs/PrefSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

// Writes through slots land as the store's own Sets would, in memory and in the file, whatever
// happened to the key in between; once its place is known, a write looks nothing up.
TEST_F(PrefSlotTest, WritesWhatTheStoresSetsWouldAndLooksUpNothingOnceKnown) {
    const std::string intKey = "Coins", doubleKey = "Pace", textKey = "Points";
    PrefSlot ints(intKey), doubles(doubleKey), texts(textKey);
    struct Step {
        const char* name;
        std::function<void(PreferenceStore&)> change;
    };
    const Step steps[] = {
        {"absent", [](PreferenceStore&) {}},
        {"present", [](PreferenceStore&) {}},
        {"other keys added",
         [](PreferenceStore& p) {
             for (int i = 0; i < 64; ++i) p.SetInt("Other" + std::to_string(i), i);
         }},
        {"deleted",
         [&](PreferenceStore& p) {
             for (const std::string& k : {intKey, doubleKey, textKey}) p.DeleteKey(k);
         }},
        {"of another kind",
         [&](PreferenceStore& p) {
             p.SetString(intKey, "x");
             p.SetInt(doubleKey, 3);
             p.SetDouble(textKey, 1.5);
         }},
        {"all deleted", [](PreferenceStore& p) { p.DeleteAll(); }},
    };
    {
        PreferenceStore prefs(dir_ / "prefs.sqlite3");
        int n = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.change(prefs);
            ++n;
            ints.SetInt(prefs, n);
            doubles.SetDouble(prefs, n + 0.25);
            texts.SetString(prefs, std::to_string(n) + ",0");
            EXPECT_EQ(prefs.GetInt(intKey, -1), n);
            EXPECT_EQ(prefs.GetDouble(doubleKey, -1.0), n + 0.25);
            EXPECT_EQ(prefs.GetString(textKey), std::to_string(n) + ",0");
            EXPECT_TRUE(prefs.hasUnsavedChanges());
        }
        // Keys added since a slot last looked move every place once: each looks again, once.
        ints.SetInt(prefs, 99);
        doubles.SetDouble(prefs, 99.5);
        texts.SetString(prefs, "99,0");
        const std::uint64_t before = prefs.lookups();
        ints.SetInt(prefs, 100);
        doubles.SetDouble(prefs, 100.5);
        doubles.SetDouble(prefs, std::nan(""));  // refused, as by name
        texts.SetString(prefs, "100,0");
        EXPECT_EQ(prefs.lookups(), before);
        ASSERT_TRUE(prefs.Flush());
    }
    PreferenceStore again(dir_ / "prefs.sqlite3");
    EXPECT_EQ(again.GetInt(intKey), 100);
    EXPECT_EQ(again.GetDouble(doubleKey), 100.5);
    EXPECT_EQ(again.GetString(textKey), "100,0");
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
