// Object<Interfaces...> is the base of every COM object made in this program: it counts
// references exactly (the object is deleted by the Release that drops the last one), answers
// QueryInterface for IUnknown, IDispatch and each listed interface (the first listed one is
// tried first: it is the one callers ask for, once per object they read), gives IDispatch's four
// late-binding methods as E_NOTIMPL, and, when ISupportErrorInfo is listed, says that every
// other listed interface reports error information. Objects are made with makeObject.
//
// Every object belongs to the thread that made it (a single-threaded apartment): it is used,
// AddRef'd and released on that thread only. So the reference count and the live-object count
// are plain counters, and liveObjectCount() tells the objects alive on the calling thread.
// Handing an object to another thread means marshalling it, which this runtime does not offer.
//
//   class Match final : public com::Object<IMatch2, com::ISupportErrorInfo> { ... };
//   com::ComPtr<Match> match = com::makeObject<Match>(arguments...);
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/HResult.h"
#include "com/Unknown.h"

namespace com {

namespace detail {
// The objects made with Object<...> on this thread and not yet destroyed. Constant-initialised
// and trivially destructible, so reaching it needs no guard, even from a thread_local's
// destructor that releases an object at thread exit.
inline constinit thread_local std::size_t liveObjects = 0;
}  // namespace detail

// How many objects made with Object<...> are alive on the calling thread right now. Tests
// compare it before and after to prove that every path releases what it made.
[[nodiscard]] inline std::size_t liveObjectCount() noexcept {
    return detail::liveObjects;
}

template <class... Interfaces>
class Object : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object has at least one interface");
    static_assert((std::is_base_of_v<IUnknown, Interfaces> && ...),
                  "every interface derives from IUnknown");

  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] HRESULT QueryInterface(const IID& interfaceId, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        using First = typename FirstOf<Interfaces...>::Type;
        if (!findInterface<First>(interfaceId, object)) {
            if (interfaceId == IUnknown::iid)
                *object = identity();
            else if (interfaceId == IDispatch::iid)
                *object = firstDispatch<Interfaces...>();
            else
                (findInterface<Interfaces>(interfaceId, object) || ...);
        }
        if (*object == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++references_; }
    std::uint32_t Release() override {
        const std::uint32_t left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch's late binding is not offered; callers use the vtable. These override
    // IDispatch's methods when a listed interface derives from it, which is why they cannot
    // say `override` (clang would otherwise note that they don't).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
    [[nodiscard]] virtual HRESULT GetTypeInfoCount(std::uint32_t* count) {
        if (count != nullptr)
            *count = 0;
        return E_NOTIMPL;
    }
    [[nodiscard]] virtual HRESULT GetTypeInfo(std::uint32_t, std::uint32_t, void** typeInfo) {
        if (typeInfo != nullptr)
            *typeInfo = nullptr;
        return E_NOTIMPL;
    }
    [[nodiscard]] virtual HRESULT GetIDsOfNames(const IID&, char16_t**, std::uint32_t,
                                                std::uint32_t, std::int32_t*) {
        return E_NOTIMPL;
    }
    [[nodiscard]] virtual HRESULT Invoke(std::int32_t, const IID&, std::uint32_t, std::uint16_t,
                                         void*, void*, void*, std::uint32_t*) {
        return E_NOTIMPL;
    }

    // Overrides ISupportErrorInfo's method when it is listed.
    [[nodiscard]] virtual HRESULT InterfaceSupportsErrorInfo(const IID& interfaceId) {
        const bool reports =
            ((!std::is_same_v<Interfaces, ISupportErrorInfo> && interfaceId == Interfaces::iid) ||
             ...);
        return reports ? S_OK : S_FALSE;
    }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

  protected:
    // For a final class's own Release, which deletes the object as its own type, so that the
    // destructor is called directly instead of through the table: drops one reference and
    // returns how many are left.
    [[nodiscard]] std::uint32_t dropReference() noexcept {
        return --references_;
    }
    // For an object that such a Release kept for reuse instead of deleting it: gives it the one
    // reference a newly made object has.
    void reviveReference() noexcept {
        references_ = 1;
    }

    Object() noexcept {
        ++detail::liveObjects;
    }
    virtual ~Object() {
        assert(detail::liveObjects > 0 && "destroyed on a thread that made fewer objects");
        --detail::liveObjects;
    }

  private:
    template <class First, class... Rest>
    struct FirstOf {
        using Type = First;
    };

    IUnknown* identity() noexcept {
        using First = typename FirstOf<Interfaces...>::Type;
        return static_cast<IUnknown*>(static_cast<First*>(this));
    }
    template <class First, class... Rest>
    IDispatch* firstDispatch() noexcept {
        if constexpr (std::is_base_of_v<IDispatch, First>)
            return static_cast<IDispatch*>(static_cast<First*>(this));
        else if constexpr (sizeof...(Rest) > 0)
            return firstDispatch<Rest...>();
        else
            return nullptr;
    }
    template <class Interface>
    bool findInterface(const IID& interfaceId, void** object) noexcept {
        if (!(interfaceId == Interface::iid))
            return false;
        *object = static_cast<Interface*>(this);
        return true;
    }

    std::uint32_t references_ = 1;  // the reference makeObject hands out
};

// Makes an object and hands out its one reference. Throws what `new` and T's constructor
// throw; a method or factory that must not throw uses createObject.
template <class T, class... Arguments>
[[nodiscard]] ComPtr<T> makeObject(Arguments&&... arguments) {
    ComPtr<T> object;
    object.attach(new T(std::forward<Arguments>(arguments)...));
    return object;
}

// makeObject for code that answers with a code: E_OUTOFMEMORY when allocation fails, E_FAIL
// when T's constructor throws anything else.
template <class T, class... Arguments>
[[nodiscard]] HRESULT createObject(ComPtr<T>& object, Arguments&&... arguments) noexcept {
    try {
        object = makeObject<T>(std::forward<Arguments>(arguments)...);
        return S_OK;
    } catch (const std::bad_alloc&) {
        object.reset();
        return E_OUTOFMEMORY;
    } catch (...) {
        object.reset();
        return E_FAIL;
    }
}

}  // namespace com
