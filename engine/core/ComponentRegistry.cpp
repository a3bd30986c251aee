/*
 * Looks up registered component types, creates components from them, and holds shared helpers for
 * loading fields and wording their errors.
 */
#include "engine/core/ComponentRegistry.h"

#include <glm/gtc/quaternion.hpp>

namespace eng {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

Component& ComponentRegistry::create(const ComponentType& type, GameObject& go) const {
    std::unique_ptr<Component> c = type.create();
    // Flags are set before AddComponent takes the component; at() throws for a type this registry
    // did not register.
    c->callbacks_ = flags_.at(&type);
    return go.AddComponent(std::move(c));
}

std::string QuoteJson(const nlohmann::json& j) {
    std::size_t cut = 40;
    // Invalid UTF-8 is replaced, since dump() would otherwise throw while an error is being
    // described.
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() <= cut) return text;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // The cut has moved back to a character's first byte: if a two-byte character fills bytes 39
    // and 40, 39 bytes are kept.
    text = text.substr(0, cut) + "...";
    return text;
}

void throwFieldError(const std::string& field, const std::string& problem) {
    throw SceneError("field '" + field + "' " + problem);
}

void throwUnknownName(const std::string& field, const std::string& value) {
    throwFieldError(field, "'" + value + "' is not a known value");
}

void FieldCodec<glm::quat>::load(glm::quat& q, const nlohmann::json& j, LoadContext& ctx,
                                 const std::string& name) {
    // Loading into a temporary leaves q unchanged if the array is refused.
    glm::vec3 euler{0.0f};
    FieldCodec<glm::vec3>::load(euler, j, ctx, name);
    q = glm::quat(glm::radians(euler));
}

}  // namespace eng
