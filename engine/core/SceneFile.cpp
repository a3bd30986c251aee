/*
 * Builds a World's objects from scene JSON, or leaves none of them behind on failure.
 * ReadSceneFile and ParseSceneText produce the JSON tree, and LoadSceneJson hands it to a Loader.
 * The Loader walks the objects depth first, parents before children, expanding each copyOf before
 * creating the object and loading components as it goes. References are queued through defer and
 * resolved in a second pass, when every path can be found. The Loader keeps pointers into the
 * scene JSON, so that tree must outlive the load.
 */
#include "engine/core/SceneFile.h"

#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/InputCheck.h"
#include "engine/core/World.h"

namespace eng {
namespace {

const std::set<std::string, std::less<>> kObjectKeys = {
    "name",       "active",     "position", "rotation", "scale",
    "persistent", "components", "children", "copyOf",   "overrides"};

// Points every path inside `from`'s tree at the same place in `to`'s tree.
void repath(nlohmann::json& j, const std::string& from, const std::string& to) {
    // Strings are matched by value wherever they occur; keys are left alone. With from
    // "Factory/Assembly1" and to "Factory/Assembly2", "Factory/Assembly1/Dough" becomes
    // "Factory/Assembly2/Dough", while "Factory/Assembly10" stays, because the character after the
    // prefix is '0' and not '/'.
    if (j.is_string()) {
        const std::string& v = j.get_ref<const std::string&>();
        if (v == from) {
            j = to;
        } else if (v.size() > from.size() && v.compare(0, from.size(), from) == 0 &&
                   v[from.size()] == '/') {
            j = to + v.substr(from.size());
        }
    } else if (j.is_array() || j.is_object()) {
        for (auto& e : j) repath(e, from, to);
    }
}

// Descends one name per step: "Belt/Roller" looks for Belt among the object's children, then for
// Roller among Belt's. An empty path returns the object itself, and a missing step returns
// nullptr. The result points into the given tree, so it holds only while that tree is not
// restructured.
nlohmann::json* findChild(nlohmann::json& object, std::string_view relative) {
    nlohmann::json* cur = &object;
    while (!relative.empty()) {
        const std::size_t s = relative.find('/');
        const std::string_view name = relative.substr(0, s);
        nlohmann::json* next = nullptr;
        if (cur->contains("children") && (*cur)["children"].is_array()) {
            for (auto& c : (*cur)["children"]) {
                if (c.is_object() && c.contains("name") && c["name"] == name) next = &c;
            }
        }
        if (!next) return nullptr;
        cur = next;
        relative = s == std::string_view::npos ? "" : relative.substr(s + 1);
    }
    return cur;
}

class Loader : public LoadContext {
  public:
    Loader(World& world, std::string_view source) : world_(world), source_(source) {}

    void defer(std::function<void()> resolve) override {
        // The current context text is stored with the callback, since context_ will describe a
        // later component by the time resolve() runs and an error needs the right one.
        deferred_.push_back({context_, std::move(resolve)});
    }
    GameObject* findObject(std::string_view path) override { return world_.Find(path); }
    GameObject* currentObject() override { return current_; }

    // Creates one object and, by recursion, its subtree. The name, path and key checks come before
    // CreateObject, so a bad description fails before its object exists.
    void object(const nlohmann::json& given, Transform* parent, const std::string& parentPath) {
        if (!given.is_object() || !given.contains("name") || !given["name"].is_string()) {
            fail(parentPath.empty() ? "(root)" : parentPath, "every object needs a \"name\"");
        }
        const std::string name = given["name"].get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // For a copy, everything below reads the expanded description, which takes its name from
        // the given object, so `name` and `path` hold for both cases.
        const nlohmann::json& j = given.contains("copyOf") ? expandCopy(given, path) : given;
        if (name.empty() || name.find('/') != std::string::npos) {
            fail(path, "an object name must be non-empty and hold no '/'");
        }
        if (!paths_.insert(path).second) {
            fail(path, "another object has the same path; sibling names must differ");
        }
        for (const auto& [key, value] : j.items()) {
            if (!kObjectKeys.count(key)) fail(path, "unknown key \"" + key + "\"");
        }
        GameObject& go = world_.CreateObject(name, parent);
        // Recorded right after creation, so that rollback() can destroy the object if any later
        // step throws.
        made_.push_back(Ref<GameObject>(go));
        try {
            NullContext none;
            Transform& t = go.transform();
            if (j.contains("position")) {
                glm::vec3 p{0.0f};
                FieldCodec<glm::vec3>::load(p, j["position"], none, "position");
                t.setLocalPosition(p);
            }
            if (j.contains("rotation")) {
                glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
                FieldCodec<glm::quat>::load(q, j["rotation"], none, "rotation");
                t.setLocalRotation(q);
            }
            if (j.contains("scale")) {
                glm::vec3 sc{1.0f};
                FieldCodec<glm::vec3>::load(sc, j["scale"], none, "scale");
                t.setLocalScale(sc);
            }
        } catch (const SceneError& e) {
            // The codecs know the field but not the object, so the object's path is added here.
            fail(path, e.what());
        }
        if (flag(j, "persistent", path, false)) world_.DontDestroyOnLoad(go);
        if (j.contains("components")) {
            for (const auto& cj : list(j, "components", path)) component(go, cj, path);
        }
        sources_[path] = &j;
        if (j.contains("children")) {
            for (const auto& child : list(j, "children", path)) {
                object(child, &go.transform(), path);
            }
        }
        // Active flag last, so children exist when an inactive parent is read.
        if (j.contains("active")) go.SetActive(flag(j, "active", path, true));
    }

    bool flag(const nlohmann::json& j, const char* key, const std::string& path, bool fallback) {
        const auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_boolean()) {
            fail(path, std::string("\"") + key + "\" expects true or false, not " + QuoteJson(*it));
        }
        return it->get<bool>();
    }

    // The key must be present: operator[] on a const JSON object does not insert a missing one.
    // The callers test contains() first.
    const nlohmann::json& list(const nlohmann::json& j, const char* key, const std::string& path) {
        const nlohmann::json& v = j[key];
        if (!v.is_array()) fail(path, std::string("\"") + key + "\" expects a list");
        return v;
    }

    // The original's description under the copy's name, with its paths and overrides applied.
    const nlohmann::json& expandCopy(const nlohmann::json& given, const std::string& path) {
        if (!given["copyOf"].is_string()) fail(path, "\"copyOf\" expects an object path");
        const std::string from = given["copyOf"].get<std::string>();
        // sources_ holds only objects already visited, which is why an original has to be listed
        // before its copies.
        auto it = sources_.find(from);
        if (it == sources_.end()) {
            fail(path, "copyOf '" + from + "': no object with that path is listed before it");
        }
        // A deep copy, so the edits below leave the original's description intact for further
        // copies.
        nlohmann::json j = *it->second;
        repath(j, from, path);
        // Runs after repath, so paths written in the copy itself are kept as they stand. A key
        // given here replaces the original's value whole: a "children" list takes the place of the
        // original's list and is not merged with it.
        for (const auto& [key, value] : given.items()) {
            if (key != "copyOf" && key != "overrides") j[key] = value;
        }
        if (given.contains("overrides")) {
            if (!given["overrides"].is_object()) fail(path, "\"overrides\" expects an object");
            for (const auto& [relative, byType] : given["overrides"].items()) {
                nlohmann::json* target = findChild(j, relative);
                if (!target) fail(path, "overrides: no object '" + relative + "' in the copy");
                if (!byType.is_object()) {
                    fail(path, "overrides: '" + relative + "' expects an object of components");
                }
                for (const auto& [type, fields] : byType.items()) {
                    // "active" is a flag of the object, so it is taken out before the search for a
                    // component type of that name.
                    if (type == "active") {
                        (*target)["active"] = fields;
                        continue;
                    }
                    nlohmann::json* comp = nullptr;
                    if (target->contains("components") && (*target)["components"].is_array()) {
                        for (auto& c : (*target)["components"]) {
                            if (c.is_object() && c.value("type", "") == type) comp = &c;
                        }
                    }
                    if (!comp) fail(path, "overrides: '" + relative + "' has no " + type);
                    if (!fields.is_object()) {
                        fail(path, "overrides: '" + relative + "' " + type + " expects an object");
                    }
                    // Adds or replaces single fields and keeps the component's others. Names are
                    // not checked here; component() rejects an unknown one when the copy is built.
                    for (const auto& [field, v] : fields.items()) (*comp)[field] = v;
                }
            }
        }
        copies_.push_back(std::move(j));
        return copies_.back();
    }

    // Creates the component first and then loads the fields present in the JSON; fields left out
    // keep the values the component was created with.
    void component(GameObject& go, const nlohmann::json& cj, const std::string& path) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            fail(path, "every component needs a \"type\"");
        }
        const std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::instance().find(typeName);
        if (!type) fail(path, "component \"" + typeName + "\" is not a known component type");
        Component& c = ComponentRegistry::instance().create(*type, go);
        // Both must be set before any field loads: defer() stores context_ with each callback, and
        // a codec may ask currentObject() for the object that holds the component.
        context_ = "object '" + path + "': component " + typeName + ": ";
        current_ = &go;
        for (const auto& [key, value] : cj.items()) {
            if (key == "type") continue;
            // Handled apart from the registered fields, so every component type accepts it.
            if (key == "enabled") {
                if (!value.is_boolean()) {
                    fail(path, "component " + typeName +
                                   ": \"enabled\" expects true or false, not " + QuoteJson(value));
                }
                c.setEnabled(value.get<bool>());
                continue;
            }
            const FieldInfo* f = type->field(key);
            if (!f) fail(path, "component " + typeName + " has no field \"" + key + "\"");
            try {
                f->load(c, value, *this);
            } catch (const SceneError& e) {
                throw SceneError(std::string(source_) + ": " + context_ + e.what());
            } catch (const nlohmann::json::exception& e) {
                // A JSON exception does not say which field was being read, so the key is added to
                // the message.
                throw SceneError(std::string(source_) + ": " + context_ + "field '" + key +
                                 "': " + e.what());
            }
        }
    }

    // Runs the callbacks in the order they were queued. A callback must not call defer() itself,
    // because growing deferred_ would invalidate this loop's iterators.
    void resolve() {
        for (auto& d : deferred_) {
            try {
                d.second();
            } catch (const SceneError& e) {
                throw SceneError(std::string(source_) + ": " + d.first + e.what());
            }
        }
    }

    // Goes through handles rather than pointers, so an object that is already gone, for example
    // with its parent, is skipped.
    void rollback() {
        for (auto& r : made_) {
            if (GameObject* go = r.tryGet()) world_.Destroy(*go);
        }
    }

    [[noreturn]] void fail(const std::string& path, const std::string& problem) {
        throw SceneError(std::string(source_) + ": object '" + path + "': " + problem);
    }

  private:
    // Position, rotation and scale hold no references, but their codecs still require a context;
    // this one ignores callbacks and finds nothing.
    struct NullContext : LoadContext {
        void defer(std::function<void()>) override {}
        GameObject* findObject(std::string_view) override { return nullptr; }
    };
    World& world_;
    // A view, not a copy: the caller's text must live as long as the Loader.
    std::string_view source_;
    std::string context_;
    GameObject* current_ = nullptr;
    std::vector<std::pair<std::string, std::function<void()>>> deferred_;
    std::set<std::string> paths_;
    std::vector<Ref<GameObject>> made_;
    // Each object's description as loaded, for copyOf: into the scene or into copies_, both
    // alive and unmoved while loading.
    std::map<std::string, const nlohmann::json*> sources_;
    // A deque because push_back leaves references to its existing elements valid. In a vector,
    // growth would break the pointers in sources_ and the descriptions still being read further up
    // the recursion.
    std::deque<nlohmann::json> copies_;
};

}  // namespace

void LoadSceneJson(World& world, const nlohmann::json& scene, std::string_view source) {
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        throw SceneError(std::string(source) + ": a scene needs an \"objects\" list");
    }
    for (const auto& [key, value] : scene.items()) {
        // "notes" is accepted and then ignored, so its content is not checked.
        if (key != "objects" && key != "notes") {
            throw SceneError(std::string(source) + ": unknown key \"" + key + "\"");
        }
    }
    Loader loader(world, source);
    // Each way out below calls endLoading() once, and on failure the rollback comes before it,
    // while the world is still in its loading state.
    world.beginLoading();
    try {
        for (const auto& o : scene["objects"]) loader.object(o, nullptr, "");
        // Must follow the whole loop, since a reference may name an object listed later.
        loader.resolve();
    } catch (const nlohmann::json::exception& e) {
        // A value of the wrong JSON type that no check above named.
        loader.rollback();
        world.endLoading();
        throw SceneError(std::string(source) + ": " + e.what());
    } catch (...) {
        // A SceneError already carries its full message, so it passes on unchanged.
        loader.rollback();
        world.endLoading();
        throw;
    }
    world.endLoading();
}

nlohmann::json ParseSceneText(std::string_view text, std::string_view source) {
    // Checked on the raw text before a tree is built, because repath() and Loader::object()
    // recurse once per level and deep nesting would use up the stack. An empty result means the
    // depth is acceptable.
    if (std::string why = CheckJsonDepth(text); !why.empty()) {
        throw SceneError(std::string(source) + ": " + why);
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw SceneError(std::string(source) + ": not valid JSON: " + e.what());
    }
}

nlohmann::json ReadSceneFile(const std::filesystem::path& file) {
    std::string problem;
    const std::optional<std::string> text = ReadInputFile(file, kMaxSceneFileBytes, problem);
    if (!text) throw SceneError(file.string() + ": " + problem);
    return ParseSceneText(*text, file.string());
}

void LoadSceneFile(World& world, const std::filesystem::path& file) {
    // The temporary JSON and file name live until the call returns, which covers the Loader's
    // pointers and view into them. Reading errors name the full path, loading errors just the file
    // name.
    LoadSceneJson(world, ReadSceneFile(file), file.filename().string());
}

}  // namespace eng
