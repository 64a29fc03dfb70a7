// ComPtr<T> owns one reference to a COM object and releases it when it goes. Every transfer of
// a reference has its own name: get (borrow), put (receive an out parameter), attach (adopt a
// reference), detach (give it away), copyFrom (take a new reference to a borrowed pointer).
#pragma once

#include <type_traits>
#include <utility>

#include "com/HResult.h"

namespace com {

template <class T>
class ComPtr {
  public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    ComPtr(const ComPtr& other) noexcept : pointer_(other.pointer_) { addRef(); }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& other)
    noexcept : pointer_(other.get()) { addRef(); }
    template <class U>
    requires std::is_convertible_v<U*, T*> ComPtr(ComPtr<U>&& other)
    noexcept : pointer_(other.detach()) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& other) noexcept {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    // Borrows: the pointer stays owned by this ComPtr.
    [[nodiscard]] T* get() const noexcept { return pointer_; }
    T* operator->() const noexcept { return pointer_; }
    T& operator*() const noexcept { return *pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

    // Releases what is held and hands out the slot for a callee to fill with a reference.
    [[nodiscard]] T** put() noexcept {
        reset();
        return &pointer_;
    }
    // The same slot typed for QueryInterface and CoCreateInstance.
    [[nodiscard]] void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

    // Adopts a reference that the caller owned; no AddRef.
    void attach(T* pointer) noexcept {
        reset();
        pointer_ = pointer;
    }
    // Gives the held reference to the caller, who must release it.
    [[nodiscard]] T* detach() noexcept { return std::exchange(pointer_, nullptr); }
    // Takes a new reference to a borrowed pointer.
    void copyFrom(T* pointer) noexcept {
        if (pointer != nullptr)
            pointer->AddRef();
        reset();
        pointer_ = pointer;
    }
    // Hands a new reference to an out parameter, keeping this one.
    void copyTo(T** target) const noexcept {
        addRef();
        *target = pointer_;
    }
    void reset() noexcept {
        if (T* old = std::exchange(pointer_, nullptr))
            old->Release();
    }
    void swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

    // Asks the object for U; `target` receives the reference or becomes null.
    template <class U>
    [[nodiscard]] HRESULT as(ComPtr<U>& target) const noexcept {
        if (pointer_ == nullptr) {
            target.reset();
            return E_POINTER;
        }
        return pointer_->QueryInterface(U::iid, target.putVoid());
    }

    friend bool operator==(const ComPtr& left, std::nullptr_t) noexcept {
        return left.pointer_ == nullptr;
    }

  private:
    void addRef() const noexcept {
        if (pointer_ != nullptr)
            pointer_->AddRef();
    }

    T* pointer_ = nullptr;
};

}  // namespace com
