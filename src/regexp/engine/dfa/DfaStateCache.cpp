// The lazy DFA's state cache (DfaStateCache.h): states interned by an open-addressing table over
// their flags and nodes; every byte the vectors take is counted against the bound up front.
#include "regexp/engine/dfa/DfaStateCache.h"

#include <algorithm>

namespace regexp::engine::dfa {

// No storage is taken here: the first find() makes the table, and `classes` becomes the width of
// each state's row in transitions_.
DfaStateCache::DfaStateCache(std::size_t classes, std::size_t byteBound)
    : stride_(classes), byteBound_(byteBound) {}

std::uint32_t DfaStateCache::hashOf(std::uint32_t flags, std::span<const std::uint32_t> nodes) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ flags;
    for (const std::uint32_t node : nodes) {
        hash ^= node;
        hash *= 0xFF51AFD7ED558CCDull;
        // Multiplying carries changes only towards the higher bits; the shift brings them back
        // down, where the slot masks read.
        hash ^= hash >> 29;
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

bool DfaStateCache::equal(std::uint32_t state, std::uint32_t flags,
                          std::span<const std::uint32_t> nodes) const {
    const Record& record = records_[state];
    return record.flags == flags && record.length == nodes.size() &&
           std::equal(nodes.begin(), nodes.end(), lists_.begin() + record.offset);
}

// `size` must be a power of two, since `size - 1` masks the hash. Records are distinct, so a free
// slot is enough and nothing is compared.
void DfaStateCache::rehash(std::size_t size) {
    table_.assign(size, 0);
    for (std::uint32_t state = 0; state < records_.size(); ++state) {
        std::size_t slot = records_[state].hash & (size - 1);
        while (table_[slot] != 0)
            slot = (slot + 1) & (size - 1);
        table_[slot] = state + 1;
    }
}

std::optional<std::uint32_t> DfaStateCache::find(std::uint32_t flags,
                                                 std::span<const std::uint32_t> nodes) {
    const std::uint32_t hash = hashOf(flags, nodes);
    if (!table_.empty()) {
        // The probe ends because at most half the slots are ever taken, so an empty one exists.
        for (std::size_t slot = hash & (table_.size() - 1);;
             slot = (slot + 1) & (table_.size() - 1)) {
            const std::uint32_t entry = table_[slot];
            if (entry == 0)
                break;
            if (records_[entry - 1].hash == hash && equal(entry - 1, flags, nodes))
                return entry - 1;
        }
    }
    // A new state: its record, its nodes, its row of transitions and, when the table must grow,
    // the grown table.
    const std::size_t count = records_.size() + 1;
    std::size_t tableSize = table_.size();
    // Keeps the table at most half full: the first state makes 64 slots, the 33rd (66 > 64) makes
    // 128.
    if (2 * count > tableSize)
        tableSize = std::max<std::size_t>(64, 2 * tableSize);
    const std::size_t needed = sizeof(Record) + nodes.size() * sizeof(std::uint32_t) +
                               stride_ * sizeof(std::uint32_t) +
                               (tableSize - table_.size()) * sizeof(std::uint32_t);
    // Refusing before anything is changed leaves the cache usable; the second test keeps offsets
    // into lists_ within 32 bits.
    if (bytes_ + needed > byteBound_ || lists_.size() + nodes.size() >= dead)
        return std::nullopt;
    bytes_ += needed;
    const auto state = static_cast<std::uint32_t>(records_.size());
    records_.push_back({static_cast<std::uint32_t>(lists_.size()),
                        static_cast<std::uint32_t>(nodes.size()), flags, hash});
    // `nodes` must not view lists_ itself, as the insertion may reallocate it.
    lists_.insert(lists_.end(), nodes.begin(), nodes.end());
    transitions_.resize(transitions_.size() + stride_, unknown);
    // rehash() also places the new state, whose record is already stored; without growth it is
    // placed by hand.
    if (tableSize != table_.size()) {
        rehash(tableSize);
    } else {
        std::size_t slot = hash & (table_.size() - 1);
        while (table_[slot] != 0)
            slot = (slot + 1) & (table_.size() - 1);
        table_[slot] = state + 1;
    }
    return state;
}

// Ids start again from 0, so those held outside become invalid; a holder notices by comparing
// clears(), which is never reset.
void DfaStateCache::clear() {
    records_.clear();
    lists_.clear();
    transitions_.clear();
    table_.clear();
    bytes_ = 0;
    units_ = 0;
    ++clears_;
}

}  // namespace regexp::engine::dfa
