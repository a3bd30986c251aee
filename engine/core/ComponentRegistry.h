#pragma once
// Maps component type names to factories and field binders, so scenes can be data.
//   ComponentRegistry::instance().add<Pizza>("Pizza")
//       .field("pizzaType", &Pizza::pizzaType)
//       .field("PizzaForms", &Pizza::PizzaForms);
// - Fields of type Ref<T> (and lists of them) are written in scene files as object paths;
//   they are resolved once the whole scene exists, and pointed into the copy by Instantiate.
// - Enumerations are written as integers, or as names when EnumNames<E> is specialised.
// - Plain value records (a struct in a list, say) are written as JSON objects once
//   RecordFields<R> names their fields; any field type with a codec may sit inside one.
// - A component type must be copyable (Instantiate copies it) and registered before use.
//   Copy-assignable types also let Instantiate reuse the storage of destroyed copies.
// - Public void() methods that scene events may call are registered by name:
//   .method("Open", &Door::Open), and so are methods that take one component by reference
//   (the event names its object). Events look them up once, when the scene loads
//   (engine/core/SceneEvent.h).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputCheck.h"
#include "engine/core/Object.h"

namespace eng {

class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

template <class E>
struct EnumNames {
    static constexpr std::array<std::string_view, 0> names{};
};

// What a field binder may ask of the scene being loaded.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    // Called once every object of the scene exists.
    virtual void defer(std::function<void()> resolve) = 0;
    virtual GameObject* findObject(std::string_view path) = 0;
    // The object whose component is being read; nullptr outside a scene file.
    virtual GameObject* currentObject() { return nullptr; }
};

using Remap = std::function<HandleId(HandleId)>;

template <class T>
struct FieldCodec;

// Describes a value record for scene files:
//   template <> struct eng::RecordFields<SoundsData> {
//       static constexpr std::tuple fields{eng::RecordField{"name", &SoundsData::name},
//                                          eng::RecordField{"clip", &SoundsData::clip}};
//   };
template <class R>
struct RecordFields;

template <class R, class M>
struct RecordField {
    std::string_view name;
    M R::*member;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class R, class M>
RecordField(std::string_view, M R::*) -> RecordField<R, M>;

template <class R>
concept Record = requires {
    RecordFields<R>::fields;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
    std::function<void(Component&, const Remap&)> remap;  // empty when the field holds no refs
};

// Calls one registered member function on a component of its type: void() or void(A&) with A
// a component type, whose argument a scene event names by object path. Trivially copyable, so
// events keep it by value and a call costs an indirect call, no lookup.
class MethodInvoker {
  public:
    MethodInvoker() = default;
    template <class T>
    static MethodInvoker of(void (T::*member)()) {
        using Member = void (T::*)();
        MethodInvoker m = store(member);
        m.thunk_ = [](Component& c, Component*, const unsigned char* s) {
            Member fn;
            std::memcpy(&fn, s, sizeof(Member));
            (static_cast<T&>(c).*fn)();
        };
        return m;
    }
    template <class T, class A>
    requires std::is_base_of_v<Component, A>
    static MethodInvoker of(void (T::*member)(A&)) {
        using Member = void (T::*)(A&);
        MethodInvoker m = store(member);
        m.thunk_ = [](Component& c, Component* arg, const unsigned char* s) {
            Member fn;
            std::memcpy(&fn, s, sizeof(Member));
            (static_cast<T&>(c).*fn)(static_cast<A&>(*arg));
        };
        m.findArgument_ = [](GameObject& go) -> Component* { return go.GetComponent<A>(); };
        return m;
    }
    // `c` must be of the type the method was registered for; `arg` is what findArgument gave,
    // never null for a method that takes one.
    void operator()(Component& c, Component* arg = nullptr) const { thunk_(c, arg, storage_); }
    explicit operator bool() const { return thunk_ != nullptr; }
    bool takesArgument() const { return findArgument_ != nullptr; }
    // The argument's component on `go`, or nullptr when it has none of that type.
    Component* findArgument(GameObject& go) const { return findArgument_(go); }

  private:
    template <class Member>
    static MethodInvoker store(Member member) {
        static_assert(sizeof(Member) <= kStorage, "member function pointer too large");
        MethodInvoker m;
        std::memcpy(m.storage_, &member, sizeof(Member));
        return m;
    }
    static constexpr std::size_t kStorage = 2 * sizeof(void*);
    void (*thunk_)(Component&, Component*, const unsigned char*) = nullptr;
    Component* (*findArgument_)(GameObject&) = nullptr;
    alignas(void*) unsigned char storage_[kStorage] = {};
};

struct MethodInfo {
    std::string name;
    MethodInvoker invoke;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    // Copies every field of the source onto an existing component (empty when T cannot be
    // assigned): what Instantiate uses to refill recycled storage.
    std::function<void(Component&, const Component&)> assign;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* field(std::string_view n) const {
        for (const auto& f : fields) {
            if (f.name == n) return &f;
        }
        return nullptr;
    }
    // Index into `methods`, or -1.
    int methodIndex(std::string_view n) const {
        for (std::size_t i = 0; i < methods.size(); ++i) {
            if (methods[i].name == n) return static_cast<int>(i);
        }
        return -1;
    }
    void remap(Component& c, const Remap& r) const {
        for (const auto& f : fields) {
            if (f.remap) f.remap(c, r);
        }
    }
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(ComponentType& t) : type_(&t) {}
    // `member` may belong to a base class of T.
    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, M B::*member) {
        FieldInfo f;
        f.name = name;
        f.load = [member, name](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<M>::load(static_cast<T&>(c).*member, j, ctx, name);
        };
        if constexpr (FieldCodec<M>::kHasRefs) {
            f.remap = [member](Component& c, const Remap& r) {
                FieldCodec<M>::remap(static_cast<T&>(c).*member, r);
            };
        }
        type_->fields.push_back(std::move(f));
        return *this;
    }
    // A public void() or void(Component&) method that scene events may call by name; it may
    // belong to a base of T.
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& method(std::string name, void (B::*member)()) {
        type_->methods.push_back(MethodInfo{std::move(name), MethodInvoker::of<T>(member)});
        return *this;
    }
    template <class B, class A>
    requires std::is_base_of_v<B, T> && std::is_base_of_v<Component, A> TypeBuilder& method(
        std::string name, void (B::*member)(A&)) {
        type_->methods.push_back(MethodInfo{std::move(name), MethodInvoker::of<T, A>(member)});
        return *this;
    }

  private:
    ComponentType* type_;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& instance();

    template <class T>
    TypeBuilder<T> add(std::string name) {
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->create = [] {
            auto c = std::make_unique<T>();
            return std::unique_ptr<Component>(std::move(c));
        };
        t->clone = [](const Component& c) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
        };
        if constexpr (std::is_copy_assignable_v<T>) {
            t->assign = [](Component& to, const Component& from) {
                static_cast<T&>(to) = static_cast<const T&>(from);
            };
        }
        ComponentType& ref = *t;
        byName_[name] = t.get();
        byType_[std::type_index(typeid(T))] = t.get();
        flags_[t.get()] = callbackFlagsOf<T>();
        types_.push_back(std::move(t));
        return TypeBuilder<T>(ref);
    }
    // More fields or methods for a type registered elsewhere; throws if it is not registered.
    template <class T>
    TypeBuilder<T> extend() {
        const auto it = byType_.find(std::type_index(typeid(T)));
        for (auto& t : types_) {
            if (it != byType_.end() && it->second == t.get()) return TypeBuilder<T>(*t);
        }
        throw std::logic_error(std::string("extend: ") + typeid(T).name() + " is not registered");
    }
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(const std::type_info& type) const;
    // Makes a component of a registered type on `go` (with its callback flags).
    Component& create(const ComponentType& type, GameObject& go) const;

  private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, const ComponentType*> byName_;
    std::unordered_map<std::type_index, const ComponentType*> byType_;
    std::unordered_map<const ComponentType*, std::uint8_t> flags_;
};

// --- field codecs ---------------------------------------------------------------------------

[[noreturn]] void throwFieldError(const std::string& field, const std::string& problem);
[[noreturn]] void throwUnknownName(const std::string& field, const std::string& value);
// A value as a message may quote it: short, valid UTF-8.
std::string QuoteJson(const nlohmann::json& j);

// A number field's value: finite, inside T's range and whole for integer types, else a
// SceneError that names the field and what it expects.
template <class T>
T checkedNumber(const nlohmann::json& j, const std::string& name) {
    if (!j.is_number()) throwFieldError(name, "expects a number, not " + QuoteJson(j));
    const double d = j.get<double>();
    if (std::string why = CheckNumberFor<T>(d); !why.empty()) {
        throwFieldError(name, why + ", not " + QuoteJson(j));
    }
    if constexpr (std::is_integral_v<T>) {
        // Whole numbers past 2^53 lose digits in a double: take them as written.
        if (j.is_number_integer()) return static_cast<T>(j.get<std::int64_t>());
    }
    return static_cast<T>(d);
}

template <class T>
struct FieldCodec {
    static constexpr bool kHasRefs = false;
    static void load(T& v, const nlohmann::json& j, LoadContext&, const std::string& name) {
        if constexpr (std::is_enum_v<T>) {
            if (j.is_string()) {
                const auto& text = j.get_ref<const std::string&>();
                const auto& names = EnumNames<T>::names;
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == text) {
                        v = static_cast<T>(i);
                        return;
                    }
                }
                throwUnknownName(name, text);
            }
            if (!j.is_number_integer()) throwFieldError(name, "expects a name or an integer");
            v = static_cast<T>(checkedNumber<int>(j, name));
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) throwFieldError(name, "expects true or false");
            v = j.get<bool>();
        } else if constexpr (std::is_arithmetic_v<T>) {
            v = checkedNumber<T>(j, name);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) throwFieldError(name, "expects a text");
            v = j.get<std::string>();
        } else {
            static_assert(sizeof(T) == 0, "no scene codec for this field type");
        }
    }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static constexpr bool kHasRefs = false;
    static void load(glm::vec<N, float, glm::defaultp>& v, const nlohmann::json& j, LoadContext&,
                     const std::string& name) {
        if (!j.is_array() || j.size() != N) {
            throwFieldError(name, "expects an array of " + std::to_string(N) + " numbers");
        }
        for (glm::length_t i = 0; i < N; ++i) {
            v[i] = checkedNumber<float>(j[static_cast<std::size_t>(i)],
                                        name + "[" + std::to_string(i) + "]");
        }
    }
};

// Rotations are written as Euler angles in degrees (x, y, z).
template <>
struct FieldCodec<glm::quat> {
    static constexpr bool kHasRefs = false;
    static void load(glm::quat& q, const nlohmann::json& j, LoadContext& ctx,
                     const std::string& name);
};

template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr bool kHasRefs = true;
    static void load(Ref<T>& ref, const nlohmann::json& j, LoadContext& ctx,
                     const std::string& name) {
        if (j.is_null()) {
            ref = nullptr;
            return;
        }
        if (!j.is_string()) throwFieldError(name, "expects an object path");
        Ref<T>* target = &ref;
        ctx.defer([target, path = j.get<std::string>(), name, &ctx] {
            GameObject* go = ctx.findObject(path);
            if (!go) throwFieldError(name, "refers to '" + path + "', which does not exist");
            if constexpr (std::is_same_v<T, GameObject>) {
                *target = Ref<GameObject>(go);
            } else {
                T* c = go->GetComponent<T>();
                if (!c)
                    throwFieldError(name, "refers to '" + path + "', which has no such component");
                *target = Ref<T>(c);
            }
        });
    }
    static void remap(Ref<T>& ref, const Remap& r) { ref.setId(r(ref.id())); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr bool kHasRefs = FieldCodec<T>::kHasRefs;
    static void load(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx,
                     const std::string& name) {
        if (!j.is_array()) throwFieldError(name, "expects a list");
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldCodec<T>::load(v[i], j[i], ctx, name + "[" + std::to_string(i) + "]");
        }
    }
    static void remap(std::vector<T>& v, const Remap& r) {
        if constexpr (kHasRefs) {
            for (auto& e : v) FieldCodec<T>::remap(e, r);
        }
    }
};

// Keys a record's description lacks are refused; keys left out keep the field's default.
template <Record R>
struct FieldCodec<R> {
    template <class F>
    using MemberOf = std::remove_cvref_t<decltype(std::declval<R&>().*(std::declval<F>().member))>;

    static constexpr bool kHasRefs = std::apply(
        [](const auto&... f) {
            return (FieldCodec<MemberOf<decltype(f)>>::kHasRefs || ... || false);
        },
        RecordFields<R>::fields);

    static void load(R& v, const nlohmann::json& j, LoadContext& ctx, const std::string& name) {
        if (!j.is_object()) throwFieldError(name, "expects an object");
        for (const auto& item : j.items()) {
            const std::string& key = item.key();
            const bool known =
                std::apply([&key](const auto&... f) { return ((f.name == key) || ... || false); },
                           RecordFields<R>::fields);
            if (!known) throwFieldError(name, "has no field '" + key + "'");
        }
        std::apply([&](const auto&... f) { (loadField(v.*(f.member), j, f.name, ctx, name), ...); },
                   RecordFields<R>::fields);
    }
    static void remap(R& v, const Remap& r) {
        std::apply([&](const auto&... f) { (remapField(v.*(f.member), r), ...); },
                   RecordFields<R>::fields);
    }

  private:
    template <class M>
    static void loadField(M& m, const nlohmann::json& j, std::string_view key, LoadContext& ctx,
                          const std::string& name) {
        const auto it = j.find(std::string(key));
        if (it != j.end()) FieldCodec<M>::load(m, *it, ctx, name + "." + std::string(key));
    }
    template <class M>
    static void remapField(M& m, const Remap& r) {
        if constexpr (FieldCodec<M>::kHasRefs) FieldCodec<M>::remap(m, r);
    }
};

}  // namespace eng
