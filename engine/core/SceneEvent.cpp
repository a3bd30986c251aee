#include "engine/core/SceneEvent.h"

#include <typeinfo>

namespace eng {

void SceneEventListener::Invoke() const {
    Component* c = target.tryGet();
    if (!c || !invoke) {
        throw MissingReferenceError("scene event: the component of " + describe() + " is gone");
    }
    invoke(*c);
}

std::string SceneEventListener::describe() const {
    if (!type || method < 0) return "an unset listener";
    return type->name + "." + type->methods[static_cast<std::size_t>(method)].name;
}

Component* FindComponentOfType(const GameObject& go, const ComponentType& type) {
    const ComponentRegistry& registry = ComponentRegistry::instance();
    for (const auto& c : go.components()) {
        if (registry.find(typeid(*c)) == &type) return c.get();
    }
    return nullptr;
}

void FieldCodec<SceneEventListener>::load(SceneEventListener& l, const nlohmann::json& j,
                                          LoadContext& ctx, const std::string& name) {
    if (!j.is_object())
        throwFieldError(name, "expects an object with \"component\" and \"method\"");
    for (const auto& [key, value] : j.items()) {
        if (key != "target" && key != "component" && key != "method") {
            throwFieldError(name, "has no field '" + key + "'");
        }
    }
    const auto text = [&](const char* key) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_string()) {
            throwFieldError(name + "." + key, "expects a text");
        }
        return it->get<std::string>();
    };
    const std::string typeName = text("component");
    const ComponentType* type = ComponentRegistry::instance().find(typeName);
    if (!type) throwFieldError(name + ".component", "'" + typeName + "' is not a component type");
    const std::string methodName = text("method");
    const int method = type->methodIndex(methodName);
    if (method < 0) {
        throwFieldError(name + ".method",
                        "'" + methodName + "' is not a registered method of " + typeName);
    }
    l.type = type;
    l.method = method;
    l.invoke = type->methods[static_cast<std::size_t>(method)].invoke;
    l.target = nullptr;

    GameObject* self = nullptr;
    std::string path;
    if (j.contains("target")) {
        path = text("target");
    } else {
        self = ctx.currentObject();
        if (!self) throwFieldError(name + ".target", "is needed outside a scene object");
    }
    // The component may be listed later in the file, or on an object not built yet.
    SceneEventListener* target = &l;
    ctx.defer([target, self, path, name, &ctx] {
        GameObject* go = self ? self : ctx.findObject(path);
        if (!go)
            throwFieldError(name + ".target", "refers to '" + path + "', which does not exist");
        Component* c = FindComponentOfType(*go, *target->type);
        if (!c) {
            throwFieldError(name + ".component",
                            "'" + go->path() + "' has no " + target->type->name);
        }
        target->target = Ref<Component>(c);
    });
}

}  // namespace eng
