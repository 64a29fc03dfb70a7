// BSTR storage: one malloc block holding the length in code units, then the units and a NUL.
// The BSTR points at the first unit, so it reads as an ordinary NUL-terminated wide string.
// A per-thread cache of short blocks saved 3 % of listing 300,000 matches and nothing on
// reading their values back (allocator-bench), so the blocks come straight from malloc.
#include "com/Bstr.h"

#include "BstrStorage.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace com {
namespace {

constexpr std::size_t prefixSize = sizeof(std::uint32_t);
constexpr std::uint32_t longestLength =
    (std::numeric_limits<std::uint32_t>::max() - prefixSize) / sizeof(char16_t) - 1;

std::byte* blockOf(BSTR text) noexcept {
    return reinterpret_cast<std::byte*>(text) - prefixSize;
}

std::byte* allocateBlock(std::uint32_t length) noexcept {
    const std::size_t units = static_cast<std::size_t>(length) + 1;
    return static_cast<std::byte*>(std::malloc(prefixSize + units * sizeof(char16_t)));
}

}  // namespace

BSTR SysAllocStringLen(const char16_t* text, std::uint32_t length) noexcept {
    BSTR units = detail::allocateUnfilledBstr(length);
    if (units == nullptr)
        return nullptr;
    if (text != nullptr)
        std::memcpy(units, text, length * sizeof(char16_t));
    else
        std::memset(units, 0, length * sizeof(char16_t));
    return units;
}

BSTR SysAllocString(const char16_t* text) noexcept {
    if (text == nullptr)
        return nullptr;
    return allocateBstr(std::u16string_view(text));
}

void SysFreeString(BSTR text) noexcept {
    if (text == nullptr)
        return;
    std::free(blockOf(text));
}

BSTR allocateBstr(std::u16string_view text) noexcept {
    if (text.size() > longestLength)
        return nullptr;
    return SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

namespace detail {
BSTR allocateUnfilledBstr(std::uint32_t length) noexcept {
    if (length > longestLength)
        return nullptr;
    std::byte* block = allocateBlock(length);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, &length, prefixSize);
    auto* first = reinterpret_cast<char16_t*>(block + prefixSize);
    first[length] = u'\0';
    return first;
}

void shrinkBstr(BSTR text, std::uint32_t length) noexcept {
    std::memcpy(blockOf(text), &length, prefixSize);
}
}  // namespace detail

Bstr::Bstr(std::u16string_view text) : text_(allocateBstr(text)) {
    if (text_ == nullptr)
        throw std::bad_alloc();
}

}  // namespace com
