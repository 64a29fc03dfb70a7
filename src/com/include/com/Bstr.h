// BSTR: the runtime's wide string, UTF-16 with a length prefix, so it may hold NULs; it is
// also NUL-terminated for convenience. A null BSTR is the empty string everywhere.
// The functions allocate and free; Bstr owns one BSTR and frees it when it goes. A short
// string's block comes from, and goes back to, the thread's kept blocks inline
// (ShortBstrBlocks.h), since reading values back makes and frees one per value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "com/ShortBstrBlocks.h"

namespace com {

using BSTR = char16_t*;

namespace detail {
// The length in code units sits in the four bytes before the first unit.
inline constexpr std::size_t bstrPrefixBytes = sizeof(std::uint32_t);
// The longest string a short block holds: its length, its units and the NUL in 64 bytes; and
// the longest a medium one holds, in 256 bytes.
inline constexpr std::uint32_t shortBstrLength =
    (shortBstrBlockBytes - bstrPrefixBytes) / sizeof(char16_t) - 1;
inline constexpr std::uint32_t mediumBstrLength =
    (mediumBstrBlockBytes - bstrPrefixBytes) / sizeof(char16_t) - 1;

[[nodiscard]] inline std::byte* bstrBlockOf(BSTR text) noexcept {
    return reinterpret_cast<std::byte*>(text) - bstrPrefixBytes;
}

// allocateBstr where no kept short block serves: a medium text (from a kept medium block where
// one is), a long one, or none kept.
[[nodiscard]] BSTR allocateBstrBlock(std::u16string_view text) noexcept;
// Gives a BSTR's block back to the system.
void freeBstrBlock(std::byte* block) noexcept;
}  // namespace detail

// Allocates a BSTR of `length` code units copied from `text` (zeroed when `text` is null).
// Returns null when out of memory.
[[nodiscard]] BSTR SysAllocStringLen(const char16_t* text, std::uint32_t length) noexcept;
// Allocates a copy of a NUL-terminated text; null gives null.
[[nodiscard]] BSTR SysAllocString(const char16_t* text) noexcept;
// The code units held, embedded NULs included; 0 for null. Inline since every view of a BSTR
// asks it: the length sits in the four bytes just before the first unit.
[[nodiscard]] inline std::uint32_t SysStringLen(BSTR text) noexcept {
    if (text == nullptr)
        return 0;
    std::uint32_t length;
    std::memcpy(&length, reinterpret_cast<const std::byte*>(text) - sizeof length, sizeof length);
    return length;
}

inline void SysFreeString(BSTR text) noexcept {
    if (text == nullptr)
        return;
    std::byte* block = detail::bstrBlockOf(text);
    const std::uint32_t length = SysStringLen(text);
    if (length <= detail::shortBstrLength
            ? detail::keepShortBstrBlock(block)
            : length <= detail::mediumBstrLength &&
                  detail::keepShortBstrBlock<detail::mediumBstrBlockBytes>(block))
        return;
    detail::freeBstrBlock(block);
}

// How many units from a text's start allocateBstrFromPadded may read: a short block's room.
inline constexpr std::size_t bstrReadAheadUnits = detail::shortBstrLength + 1;

// Allocates a BSTR holding `text`; null when out of memory (or when `text` is too long).
[[nodiscard]] inline BSTR allocateBstr(std::u16string_view text) noexcept {
    if (text.size() <= detail::shortBstrLength) {
        if (std::byte* block = detail::takeShortBstrBlock()) {
            const auto length = static_cast<std::uint32_t>(text.size());
            std::memcpy(block, &length, detail::bstrPrefixBytes);
            auto* units = reinterpret_cast<char16_t*>(block + detail::bstrPrefixBytes);
            if (length > 0)
                std::memcpy(units, text.data(), length * sizeof(char16_t));
            units[length] = u'\0';
            return units;
        }
    }
    return detail::allocateBstrBlock(text);
}

// allocateBstr for a text with at least bstrReadAheadUnits readable units from its start (in a
// buffer kept with that much slack after its end; a null data pointer is not allowed): a short
// text is copied in one move of a fixed size, with no branch on its length, which the lengths of
// values read one after another would mispredict.
[[nodiscard]] inline BSTR allocateBstrFromPadded(std::u16string_view text) noexcept {
    if (text.size() <= detail::shortBstrLength) {
        if (std::byte* block = detail::takeShortBstrBlock()) {
            const auto length = static_cast<std::uint32_t>(text.size());
            std::memcpy(block, &length, detail::bstrPrefixBytes);
            auto* units = reinterpret_cast<char16_t*>(block + detail::bstrPrefixBytes);
            std::memcpy(units, text.data(), bstrReadAheadUnits * sizeof(char16_t));
            units[length] = u'\0';
            return units;
        }
    }
    return detail::allocateBstrBlock(text);
}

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
