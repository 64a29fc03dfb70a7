// Small objects for the runtime's tests: two interfaces of our own and an object that has both
// and tells when it is destroyed.
#pragma once

#include <cstdint>

#include "com/ErrorInfo.h"
#include "com/Object.h"

namespace comtest {

struct ICounter : com::IUnknown {
    static constexpr com::IID iid = com::guid("0D5B8C10-0000-4000-8000-000000000001");
    [[nodiscard]] virtual com::HRESULT next(std::int32_t* value) = 0;

  protected:
    ~ICounter() = default;
};

struct INamed : com::IDispatch {
    static constexpr com::IID iid = com::guid("0D5B8C10-0000-4000-8000-000000000002");
    virtual int number() = 0;

  protected:
    ~INamed() = default;
};

struct IAbsent : com::IUnknown {
    static constexpr com::IID iid = com::guid("0D5B8C10-0000-4000-8000-000000000003");
};

class Counter final : public com::Object<ICounter, INamed, com::ISupportErrorInfo> {
  public:
    explicit Counter(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Counter() override {
        if (destroyed_ != nullptr)
            *destroyed_ = true;
    }
    com::HRESULT next(std::int32_t* value) override {
        *value = ++value_;
        return com::S_OK;
    }
    int number() override { return 42; }

  private:
    bool* destroyed_;
    std::int32_t value_ = 0;
};

// The count an object holds right now, by the values AddRef and Release answer.
template <class Interface>
std::uint32_t referencesOf(Interface* object) {
    object->AddRef();
    return object->Release();
}

}  // namespace comtest
