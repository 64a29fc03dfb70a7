// BSTR: the runtime's wide string, UTF-16 with a length prefix, so it may hold NULs; it is
// also NUL-terminated for convenience. A null BSTR is the empty string everywhere.
// The functions allocate and free; Bstr owns one BSTR and frees it when it goes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace com {

using BSTR = char16_t*;

// Allocates a BSTR of `length` code units copied from `text` (zeroed when `text` is null).
// Returns null when out of memory.
[[nodiscard]] BSTR SysAllocStringLen(const char16_t* text, std::uint32_t length) noexcept;
// Allocates a copy of a NUL-terminated text; null gives null.
[[nodiscard]] BSTR SysAllocString(const char16_t* text) noexcept;
void SysFreeString(BSTR text) noexcept;
// The code units held, embedded NULs included; 0 for null. Inline since every view of a BSTR
// asks it: the length sits in the four bytes just before the first unit.
[[nodiscard]] inline std::uint32_t SysStringLen(BSTR text) noexcept {
    if (text == nullptr)
        return 0;
    std::uint32_t length;
    std::memcpy(&length, reinterpret_cast<const std::byte*>(text) - sizeof length, sizeof length);
    return length;
}

// Allocates a BSTR holding `text`; null when out of memory (or when `text` is too long).
[[nodiscard]] BSTR allocateBstr(std::u16string_view text) noexcept;

class Bstr {
  public:
    Bstr() noexcept = default;
    // Copies `text`; throws std::bad_alloc when out of memory, as std::u16string does.
    explicit Bstr(std::u16string_view text);
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        attach(other.detach());
        return *this;
    }
    ~Bstr() { SysFreeString(text_); }

    // The text; valid while this Bstr holds it unchanged. Null gives the empty view.
    [[nodiscard]] std::u16string_view view() const noexcept {
        return {text_ == nullptr ? u"" : text_, SysStringLen(text_)};
    }
    [[nodiscard]] std::uint32_t length() const noexcept { return SysStringLen(text_); }
    // Borrows, for passing as an in parameter.
    [[nodiscard]] BSTR get() const noexcept { return text_; }
    // Frees what is held and hands out the slot for an out parameter.
    [[nodiscard]] BSTR* put() noexcept {
        attach(nullptr);
        return &text_;
    }
    // Gives the string to the caller, who must free it.
    [[nodiscard]] BSTR detach() noexcept { return std::exchange(text_, nullptr); }
    // Adopts a string the caller owned.
    void attach(BSTR text) noexcept { SysFreeString(std::exchange(text_, text)); }

  private:
    BSTR text_ = nullptr;
};

}  // namespace com
