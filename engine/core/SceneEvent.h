#pragma once
// A parameterless scene event: designers wire it to public methods of components.
//   "action": [ {"target": "Factory/Hub", "component": "Delivered", "method":
//   "UpgradePizzaBoySpeed"} ]
// - "target" is an object path; left out, it is the object whose component holds the event.
// - "component" names a registered type on that object, "method" a method registered for that
//   type (TypeBuilder::method). A method that takes a component is given it by "argument", the
//   path of an object carrying a component of that type. Unknown names, a missing object or a
//   missing component are a SceneError at load that names the field ("action[0].method").
// - "component": "GameObject" with "method": "SetActive" and "argument": true or false switches
//   the target object on or off.
// - Names are looked up once, at load; a listener keeps the component's handle and the method's
//   invoker, so Invoke() neither searches nor allocates.
// - Invoke() calls the listeners in order. A listener whose component (or object, or argument)
//   is gone throws MissingReferenceError, and the listeners after it are not called.
// - Instantiate points listeners inside the copied tree at the copies, like any other reference.
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace eng {

struct SceneEventListener {
    Ref<Component> target;
    const ComponentType* type = nullptr;  // the registry's, lives as long as the process
    int method = -1;                      // index into type->methods
    MethodInvoker invoke;
    Ref<Component> argument;  // for a method that takes a component
    // A SetActive listener has no type: it switches `object`.
    Ref<GameObject> object;
    bool active = false;

    void Invoke() const;
    // "Type.Method", for messages.
    std::string describe() const;
};

class SceneEvent {
  public:
    std::vector<SceneEventListener> listeners;

    void Invoke() const {
        for (const SceneEventListener& l : listeners) l.Invoke();
    }
    bool empty() const { return listeners.empty(); }
};

// Finds the component of exactly this registered type on `go`, or nullptr.
Component* FindComponentOfType(const GameObject& go, const ComponentType& type);

template <>
struct FieldCodec<SceneEventListener> {
    static constexpr bool kHasRefs = true;
    static void load(SceneEventListener& l, const nlohmann::json& j, LoadContext& ctx,
                     const std::string& name);
    static void remap(SceneEventListener& l, const Remap& r) {
        l.target.setId(r(l.target.id()));
        l.argument.setId(r(l.argument.id()));
        l.object.setId(r(l.object.id()));
    }
};

template <>
struct FieldCodec<SceneEvent> {
    static constexpr bool kHasRefs = true;
    static void load(SceneEvent& e, const nlohmann::json& j, LoadContext& ctx,
                     const std::string& name) {
        FieldCodec<std::vector<SceneEventListener>>::load(e.listeners, j, ctx, name);
    }
    static void remap(SceneEvent& e, const Remap& r) {
        FieldCodec<std::vector<SceneEventListener>>::remap(e.listeners, r);
    }
};

}  // namespace eng
