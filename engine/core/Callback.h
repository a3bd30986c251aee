#pragma once
// A small callable bound to a component: the component's handle plus a trivially copyable
// function object of at most 32 bytes, stored inline. Calling it after the component is gone
// does nothing. Unlike std::function it never allocates, so tweens and timers can take one
// per call in steady play.
// - A call that throws is logged with its owner, like a failing Update, and the caller goes on:
//   tween completions, delayed calls, button listeners and SDK events all run through here.
#include "engine/core/Object.h"

#include <exception>

#include <cstring>
#include <new>
#include <type_traits>

namespace eng {

// Logs the failure of a callback owned by `owner` (a component, an object or gone).
void LogCallbackFailure(HandleId owner, const char* what) noexcept;

template <class... Args>
class CallbackT {
  public:
    static constexpr std::size_t kStorage = 32;

    CallbackT() = default;

    // f is called as f(owner, args...) while owner lives.
    template <class T, class F>
    static CallbackT make(T* owner, F f) {
        static_assert(std::is_trivially_copyable_v<F>, "capture only plain values and handles");
        static_assert(sizeof(F) <= kStorage, "capture at most 32 bytes");
        CallbackT cb;
        cb.owner_ = Ref<T>(owner).id();
        std::memcpy(cb.storage_, &f, sizeof(F));
        cb.invoke_ = [](Object* o, const unsigned char* s, Args... args) {
            const F& fn = *std::launder(reinterpret_cast<const F*>(s));
            fn(*static_cast<T*>(o), args...);
        };
        return cb;
    }

    // A member function of the owner.
    template <auto Member, class T>
    static CallbackT member(T* owner) {
        return make(owner, [](T& self, Args... args) { (self.*Member)(args...); });
    }

    void operator()(Args... args) const {
        if (!invoke_) return;
        Object* o = HandleTable::instance().get(owner_);
        if (!o) return;
        try {
            invoke_(o, storage_, args...);
        } catch (const std::exception& e) {
            LogCallbackFailure(owner_, e.what());
        }
    }
    explicit operator bool() const { return invoke_ != nullptr; }
    HandleId owner() const { return owner_; }

  private:
    HandleId owner_;
    void (*invoke_)(Object*, const unsigned char*, Args...) = nullptr;
    alignas(8) unsigned char storage_[kStorage] = {};
};

using Callback = CallbackT<>;
using FloatCallback = CallbackT<float>;

}  // namespace eng
