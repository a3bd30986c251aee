#pragma once
// Every scene object and component is an Object with a handle: a slot in one table plus a
// generation. A Ref<T> keeps the handle, never the address, so it can tell when its target is
// gone and throws MissingReferenceError instead of dangling.
// - The table lives for the whole process; slots are reused with a new generation.
// - Copying an Object gives the copy a handle of its own; assigning keeps each side's handle.
// - Recycled storage (World::Instantiate) gets a new handle, so handles to its last life stay dead.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

struct HandleId {
    std::uint32_t index = 0;  // 0 is "none"
    std::uint32_t generation = 0;
    friend bool operator==(HandleId, HandleId) = default;
};

class Object;

class HandleTable {
  public:
    // Inline and constant-initialised (no guard to test): every Ref lookup goes through here.
    static HandleTable& instance() { return table_; }
    HandleId add(Object* object);
    void remove(HandleId id);
    // Counts handles removed: while it stays the same, every object found by handle since is
    // still where it was found (a reader may keep the address instead of asking again).
    std::uint64_t removals() const { return removals_; }
    Object* get(HandleId id) const {
        // "None" (index 0) needs no test of its own: slot 0 stays empty at generation 0.
        if (id.index >= count_) return nullptr;
        const Slot& s = data_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

  private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;  // index 0 is never handed out: it means "none"
    // slots_' data and size as get() reads them: one compare, no size worked out of two ends.
    Slot* data_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint64_t removals_ = 0;
    std::vector<std::uint32_t> free_;
    static constinit HandleTable table_;
};

inline constinit HandleTable HandleTable::table_{};

class Object {
  public:
    Object() : handle_(HandleTable::instance().add(this)) {}
    Object(const Object&) : handle_(HandleTable::instance().add(this)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { HandleTable::instance().remove(handle_); }
    HandleId handle() const { return handle_; }

  private:
    friend class World;
    void retireHandle() {
        HandleTable::instance().remove(handle_);
        handle_ = HandleId{};
    }
    void renewHandle() { handle_ = HandleTable::instance().add(this); }
    HandleId handle_;
};

class MissingReferenceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throwMissingReference(const char* typeName);

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) id_ = asObject(target)->handle();
    }
    Ref(T& target) : Ref(&target) {}

    // Throws MissingReferenceError when the target was never set or has been destroyed.
    T* get() const {
        T* t = tryGet();
        if (!t) throwMissingReference(typeid(T).name());
        return t;
    }
    T* tryGet() const {
        Object* o = HandleTable::instance().get(id_);
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return tryGet() != nullptr; }
    HandleId id() const { return id_; }
    void setId(HandleId id) { id_ = id; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

  private:
    static const Object* asObject(const T* t) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return t;
        } else {
            return dynamic_cast<const Object*>(t);
        }
    }
    HandleId id_;
};

}  // namespace eng
