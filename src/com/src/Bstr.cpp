// BSTR storage: one malloc block holding the length in code units, then the units and a NUL.
// The BSTR points at the first unit, so it reads as an ordinary NUL-terminated wide string.
// Blocks of short and medium strings are of two sizes and reused through the thread's lists of
// them (ShortBstrBlocks.h), inline from Bstr.h: reading back every match of a big collection
// makes and frees a string per match, and the lists make that cheaper than malloc (read-bench;
// the figures are in docs/measured-choices.md).
#include "com/Bstr.h"

#include "BstrStorage.h"
#include "com/ShortBstrBlocks.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace com {
namespace {

constexpr std::size_t prefixSize = detail::bstrPrefixBytes;
constexpr std::uint32_t longestLength =
    (std::numeric_limits<std::uint32_t>::max() - prefixSize) / sizeof(char16_t) - 1;

std::size_t bytesFor(std::uint32_t length) noexcept {
    return prefixSize + (static_cast<std::size_t>(length) + 1) * sizeof(char16_t);
}

// Every block has the room of its length's class, so any block whose length is short or medium
// may be kept for that class.
std::byte* allocateBlock(std::uint32_t length) noexcept {
    const std::size_t bytes = bytesFor(length);
    if (bytes <= detail::shortBstrBlockBytes) {
        if (std::byte* kept = detail::takeShortBstrBlock())
            return kept;
        return static_cast<std::byte*>(std::malloc(detail::shortBstrBlockBytes));
    }
    if (bytes <= detail::mediumBstrBlockBytes) {
        if (std::byte* kept = detail::takeShortBstrBlock<detail::mediumBstrBlockBytes>())
            return kept;
        return static_cast<std::byte*>(std::malloc(detail::mediumBstrBlockBytes));
    }
    return static_cast<std::byte*>(std::malloc(bytes));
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

namespace detail {
BSTR allocateBstrBlock(std::u16string_view text) noexcept {
    if (text.size() > longestLength)
        return nullptr;
    return SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

void freeBstrBlock(std::byte* block) noexcept {
    std::free(block);
}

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
    std::memcpy(bstrBlockOf(text), &length, prefixSize);
}
}  // namespace detail

Bstr::Bstr(std::u16string_view text) : text_(allocateBstr(text)) {
    if (text_ == nullptr)
        throw std::bad_alloc();
}

}  // namespace com
