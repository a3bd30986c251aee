// Lists of value records in scene files: each record a JSON object of its fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"

namespace {

struct Stop {
    std::string label;
    // A record that leaves this field out keeps 1.0, which the loading test relies on.
    float seconds = 1.0f;
    eng::Ref<eng::GameObject> where;
};

struct Route : eng::Component {
    std::vector<Stop> stops;
};

}  // namespace

// Links the JSON field names to the members of Stop. The specialization must be declared before
// the first code that needs it, here the field("stops") registration in SetUp, and outside the
// unnamed namespace, which is therefore closed and opened again around it.
template <>
struct eng::RecordFields<Stop> {
    static constexpr std::tuple fields{eng::RecordField{"label", &Stop::label},
                                       eng::RecordField{"seconds", &Stop::seconds},
                                       eng::RecordField{"where", &Stop::where}};
};

namespace {

class RecordFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& r = eng::ComponentRegistry::instance();
        // The registry is a single instance that outlives each test, so the type is added only by
        // the first SetUp that runs.
        if (!r.find("RecordFieldTest.Route"))
            r.add<Route>("RecordFieldTest.Route").field("stops", &Route::stops);
    }
    // Takes the text of a JSON array and splices it into a scene where Bus has the children A and
    // B, so records can refer to "Bus/A" and "Bus/B".
    void load(const std::string& stops) {
        eng::LoadSceneJson(world,
                           nlohmann::json::parse(R"({"objects":[
            {"name":"Bus","components":[{"type":"RecordFieldTest.Route","stops":)" +
                                                 stops +
                                                 R"(}],
             "children":[{"name":"A"},{"name":"B"}]}]})"),
                           "test");
    }
    Route& route(const char* path) { return *world.Find(path)->GetComponent<Route>(); }
    eng::World world;
};

TEST_F(RecordFieldTest, LoadsEachRecordAndKeepsDefaultsForLeftOutFields) {
    load(R"([{"label":"first","seconds":2.5,"where":"Bus/A"},{"label":"second"}])");
    const Route& r = route("Bus");
    ASSERT_EQ(r.stops.size(), 2u);
    EXPECT_EQ(r.stops[0].label, "first");
    EXPECT_FLOAT_EQ(r.stops[0].seconds, 2.5f);
    EXPECT_EQ(r.stops[0].where.tryGet(), world.Find("Bus/A"));
    EXPECT_EQ(r.stops[1].label, "second");
    EXPECT_FLOAT_EQ(r.stops[1].seconds, 1.0f);
    // A reference that was left out stays empty, and tryGet reports that as null instead of
    // throwing.
    EXPECT_EQ(r.stops[1].where.tryGet(), nullptr);
}

TEST_F(RecordFieldTest, ReferencesInsideRecordsFollowACopy) {
    load(R"([{"where":"Bus/B"}])");
    eng::GameObject& copy = world.Instantiate(*world.Find("Bus"));
    const Route& copied = *copy.GetComponent<Route>();
    // B is child 1 of the copy. Without remapping, the reference would still lead to the B under
    // the original Bus.
    EXPECT_EQ(copied.stops[0].where.tryGet(), &copy.transform().GetChild(1).gameObject());
}

TEST_F(RecordFieldTest, BadRecordsNameTheFieldAndTheProblem) {
    // Each message begins inside the quoted field path, since the text before it is not compared.
    // The second case has a good record first, so the index must be that of the bad one, 1.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"([{"label":"x","secs":2}])", "stops[0]' has no field 'secs'"},
        {R"([{"label":"x"},{"seconds":"soon"}])", "stops[1].seconds' expects a number"},
        {R"(["first"])", "stops[0]' expects an object"},
        {R"([{"where":"Bus/Nowhere"}])", "stops[0].where' refers to 'Bus/Nowhere'"}};
    for (const auto& [stops, message] : cases) {
        try {
            load(stops);
            ADD_FAILURE() << stops << " loaded";
        } catch (const eng::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
