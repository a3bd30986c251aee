#pragma once
// Scenes as data. A scene file is JSON:
//   { "notes": ["why the values are what they are"],
//     "objects": [ { "name": "Factory", "active": true, "position": [x, y, z],
//                    "rotation": [degrees x, y, z], "scale": [x, y, z], "persistent": false,
//                    "components": [ { "type": "PizzaAssemblyLine", "field": value, ... } ],
//                    "children": [ ... ] } ] }
// - Sibling names must differ, so every object has one path ("Factory/Assembly1/Dough").
// - Fields that refer to objects or components hold such a path; they are resolved once the
//   whole file is built. Templates are ordinary (usually inactive) objects that Instantiate copies.
// - { "name": "Assembly2", "copyOf": "Factory/Assembly1", "position": [...],
//     "overrides": { "Belt": { "MeshRenderer": { "material": "Materials/Belt2" } },
//                    "": { "PizzaAssemblyLine": { "_Assemblies": "Assembly2" } } } }
//   builds the object listed earlier at that path again under the new name; paths inside the
//   original's tree are pointed into the copy, as Instantiate does. Overrides name an object
//   of the copy by relative path ("" for the copy itself), then a component type, then fields;
//   a child's "active" can be overridden as "Child": { "active": false }.
// - Any problem (unknown component or field, bad value, path to nothing) throws SceneError with
//   the file, the object path, the component and the field in its message; nothing is half-built
//   afterwards: the objects made so far are destroyed.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/ComponentRegistry.h"

namespace eng {

class World;

// Scene files are regular files of at most this size, nested at most kMaxJsonDepth deep.
constexpr std::size_t kMaxSceneFileBytes = 16u << 20;

void LoadSceneFile(World& world, const std::filesystem::path& file);
// The parsing half of ReadSceneFile, for text from elsewhere; `source` names it in errors.
nlohmann::json ParseSceneText(std::string_view text, std::string_view source);
// The reading half of LoadSceneFile, with its errors; it touches no world, so any thread may
// run it ahead of LoadSceneJson.
nlohmann::json ReadSceneFile(const std::filesystem::path& file);
void LoadSceneJson(World& world, const nlohmann::json& scene, std::string_view source);

}  // namespace eng
