/*
 * Turns the JSON of a scene event listener into a resolved call, and later makes that call.
 * Loading has two phases: keys, type and method names are checked at once, while the object and
 * component handles are filled in by a callback given to LoadContext::defer, to be run once the
 * objects exist. A null type marks the SetActive form, which uses the object and active fields;
 * other listeners use type, method, invoke and target, plus argument when the method takes one.
 * Invoke reads just these resolved fields, so it has to come after the deferred callbacks.
 */
#include "engine/core/SceneEvent.h"

#include <typeinfo>

namespace eng {

// Every handle goes through tryGet again on each call, since its object may have been destroyed
// after the previous one. Nothing is called until all the handles it needs are found.
void SceneEventListener::Invoke() const {
    if (!type) {
        GameObject* go = object.tryGet();
        if (!go)
            throw MissingReferenceError("scene event: the object of " + describe() + " is gone");
        go->SetActive(active);
        return;
    }
    Component* c = target.tryGet();
    if (!c || !invoke) {
        throw MissingReferenceError("scene event: the component of " + describe() + " is gone");
    }
    if (invoke.takesArgument()) {
        Component* a = argument.tryGet();
        if (!a) {
            throw MissingReferenceError("scene event: the argument of " + describe() + " is gone");
        }
        invoke(*c, a);
        return;
    }
    invoke(*c);
}

// The null test comes first because the last line dereferences type. A negative method must be
// caught too: cast to size_t, -1 would become a huge index.
std::string SceneEventListener::describe() const {
    if (!type) return "GameObject.SetActive";
    if (method < 0) return "an unset listener";
    return type->name + "." + type->methods[static_cast<std::size_t>(method)].name;
}

// Compares registry entries by address, so `type` has to be the registry's own entry and not a
// copy of it. If the object carries several components of the type, the first in its list is
// returned.
Component* FindComponentOfType(const GameObject& go, const ComponentType& type) {
    const ComponentRegistry& registry = ComponentRegistry::instance();
    for (const auto& c : go.components()) {
        if (registry.find(typeid(*c)) == &type) return c.get();
    }
    return nullptr;
}

namespace {

void loadSetActive(SceneEventListener& l, const nlohmann::json& j, LoadContext& ctx,
                   const std::string& name, GameObject* self, const std::string& path) {
    const auto method = j.find("method");
    if (method == j.end() || !method->is_string() || method->get<std::string>() != "SetActive") {
        throwFieldError(name + ".method", "GameObject has only the method 'SetActive'");
    }
    const auto arg = j.find("argument");
    if (arg == j.end() || !arg->is_boolean()) {
        throwFieldError(name + ".argument", "SetActive expects true or false");
    }
    l.type = nullptr;
    l.active = arg->get<bool>();
    // The callback keeps a raw pointer to the listener and a reference to the context, so the
    // listener must stay at its address and the context alive until the callback has run.
    SceneEventListener* target = &l;
    ctx.defer([target, self, path, name, &ctx] {
        GameObject* go = self ? self : ctx.findObject(path);
        if (!go)
            throwFieldError(name + ".target", "refers to '" + path + "', which does not exist");
        target->object = Ref<GameObject>(go);
    });
}

}  // namespace

void FieldCodec<SceneEventListener>::load(SceneEventListener& l, const nlohmann::json& j,
                                          LoadContext& ctx, const std::string& name) {
    if (!j.is_object())
        throwFieldError(name, "expects an object with \"component\" and \"method\"");
    for (const auto& [key, value] : j.items()) {
        if (key != "target" && key != "component" && key != "method" && key != "argument") {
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
    // Exactly one of self and path is used later: self stays null when a target path was written,
    // and the callback then searches for that path.
    GameObject* self = nullptr;
    std::string path;
    if (j.contains("target")) {
        path = text("target");
    } else {
        self = ctx.currentObject();
        if (!self) throwFieldError(name + ".target", "is needed outside a scene object");
    }
    const std::string typeName = text("component");
    if (typeName == "GameObject") {
        loadSetActive(l, j, ctx, name, self, path);
        return;
    }
    const ComponentType* type = ComponentRegistry::instance().find(typeName);
    if (!type) throwFieldError(name + ".component", "'" + typeName + "' is not a component type");
    const std::string methodName = text("method");
    const int method = type->methodIndex(methodName);
    if (method < 0) {
        throwFieldError(name + ".method",
                        "'" + methodName + "' is not a registered method of " + typeName);
    }
    // Set now rather than in the callback, which reads type and invoke through the listener to
    // find the component and the argument.
    l.type = type;
    l.method = method;
    l.invoke = type->methods[static_cast<std::size_t>(method)].invoke;
    l.target = nullptr;
    std::string argumentPath;
    if (l.invoke.takesArgument()) {
        argumentPath = text("argument");
    } else if (j.contains("argument")) {
        throwFieldError(name + ".argument", methodName + " takes no argument");
    }

    // The component may be listed later in the file, or on an object not built yet.
    SceneEventListener* target = &l;
    ctx.defer([target, self, path, argumentPath, name, &ctx] {
        GameObject* go = self ? self : ctx.findObject(path);
        if (!go)
            throwFieldError(name + ".target", "refers to '" + path + "', which does not exist");
        Component* c = FindComponentOfType(*go, *target->type);
        if (!c) {
            throwFieldError(name + ".component",
                            "'" + go->path() + "' has no " + target->type->name);
        }
        target->target = Ref<Component>(c);
        if (!target->invoke.takesArgument()) return;
        GameObject* argObject = ctx.findObject(argumentPath);
        if (!argObject) {
            throwFieldError(name + ".argument",
                            "refers to '" + argumentPath + "', which does not exist");
        }
        // The invoker does this search because it knows which component type the method takes.
        Component* a = target->invoke.findArgument(*argObject);
        if (!a) {
            throwFieldError(name + ".argument", "'" + argumentPath +
                                                    "' has no component of the type " +
                                                    target->describe() + " takes");
        }
        target->argument = Ref<Component>(a);
    });
}

}  // namespace eng
