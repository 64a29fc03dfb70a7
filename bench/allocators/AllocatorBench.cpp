// allocator-bench: is each hand-made allocator worth its code? The work each one serves is
// timed with it and with the standard library in its place, side by side in one run, beside
// the whole cases it is part of: listing every match of a text of 300,000 short matches as a
// page's button does, and reading every item's value back. An allocator stays only where it
// saves at least a tenth of the case it serves; its header gives the figures. To weigh a
// change to the allocators, build this before and after it and run the two builds in turns.
//
//   allocator-bench [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CoRegExp.h"
#include "GrowableArray.h"
#include "Match.h"
#include "RecycledStorage.h"
#include "RegExpCalls.h"
#include "SubMatches.h"
#include "com/Bstr.h"
#include "com/Runtime.h"
#include "com/Text.h"
#include "operations/MatchListing.h"
#include "regexp/Registration.h"

namespace {

constexpr int matchCount = 300'000;

// "word1 word2 ...": each match of \w+ is 5 to 10 units long, as results lines are.
std::string sourceText() {
    std::string text;
    for (int index = 0; index < matchCount; ++index) {
        text += "word" + std::to_string(index % 100'000) + ' ';
    }
    return text;
}

class CountingBox final : public operations::ResultsBox {
  public:
    void appendLine(std::string_view line) override { bytes += line.size(); }
    void clear() override { bytes = 0; }
    std::size_t bytes = 0;
};

// The whole case: Execute, then every match's Value read back and converted, as a page lists.
void wholeCase_listMatches(benchmark::State& state) {
    const std::string text = sourceText();
    CountingBox box;
    for (auto _ : state) {
        operations::listMatches(u"\\w+", text, box);
        benchmark::DoNotOptimize(box.bytes);
    }
    state.SetItemsProcessed(state.iterations() * matchCount);
}

// The loop that the per-item allocations serve: every item of one collection, its Value read.
void wholeCase_readEveryItem(benchmark::State& state) {
    using namespace VBScript_RegExp_55_TLB;
    const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    setPattern(*regExp, u"\\w+");
    setGlobal(*regExp, true);
    const com::ComPtr<IMatchCollection2> matches = execute(*regExp, com::toBstr(sourceText()));
    const std::int32_t matchCount = count(*matches);
    for (auto _ : state) {
        std::size_t units = 0;
        for (std::int32_t index = 0; index < matchCount; ++index) {
            const com::ComPtr<IMatch2> match = item(*matches, index);
            units += value(*match).view().size();
        }
        benchmark::DoNotOptimize(units);
    }
    state.SetItemsProcessed(state.iterations() * matchCount);
}

// --- The match free list: one Match object (and a SubMatches where groups are read) per item.

struct RecycledMatch : regexp::RecycledStorage<RecycledMatch> {
    std::byte body[sizeof(regexp::Match)];
};
struct PlainMatch {
    std::byte body[sizeof(regexp::Match)];
};

template <class Object>
void matchObject(benchmark::State& state) {
    for (auto _ : state) {
        for (int index = 0; index < 1000; ++index) {
            auto* object = new Object;
            benchmark::DoNotOptimize(object);
            delete object;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
void matchObject_freeList(benchmark::State& state) {
    matchObject<RecycledMatch>(state);
}
void matchObject_operatorNew(benchmark::State& state) {
    matchObject<PlainMatch>(state);
}

// --- The growable array over mremap: a MatchList's offsets and texts for every match.

struct VectorArray {
    std::vector<std::int32_t> offsets;
    std::vector<char16_t> texts;
    std::int32_t* extendOffsets(std::size_t count) {
        offsets.resize(offsets.size() + count);
        return offsets.data() + offsets.size() - count;
    }
    void appendText(const char16_t* units, std::size_t count) {
        texts.insert(texts.end(), units, units + count);
    }
    void finish() {
        offsets.shrink_to_fit();
        texts.shrink_to_fit();
    }
};
struct MappedArray {
    regexp::GrowableArray<std::int32_t> offsets;
    regexp::GrowableArray<char16_t> texts;
    std::int32_t* extendOffsets(std::size_t count) { return offsets.extend(count); }
    void appendText(const char16_t* units, std::size_t count) { texts.append(units, count); }
    void finish() {
        offsets.shrinkToFit();
        texts.shrinkToFit();
    }
};

// As MatchList::append lays a match down: three offsets, then its 5 to 10 units of text.
// Sized by the argument: matches per list.
template <class Arrays>
void matchListArrays(benchmark::State& state) {
    const auto matches = static_cast<int>(state.range(0));
    const std::u16string text = u"word12345 ";
    for (auto _ : state) {
        Arrays arrays;
        for (int index = 0; index < matches; ++index) {
            std::int32_t* offsets = arrays.extendOffsets(3);
            offsets[0] = index;
            offsets[1] = index * 10;
            offsets[2] = index * 10 + 9;
            arrays.appendText(text.data(), 5 + static_cast<std::size_t>(index % 6));
        }
        arrays.finish();
        benchmark::DoNotOptimize(arrays);
    }
    state.SetItemsProcessed(state.iterations() * matches);
}
void matchListArrays_mremap(benchmark::State& state) {
    matchListArrays<MappedArray>(state);
}
void matchListArrays_vector(benchmark::State& state) {
    matchListArrays<VectorArray>(state);
}

}  // namespace

BENCHMARK(wholeCase_listMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeCase_readEveryItem)->Unit(benchmark::kMillisecond);
BENCHMARK(matchObject_freeList);
BENCHMARK(matchObject_operatorNew);
BENCHMARK(matchListArrays_mremap)->Arg(matchCount)->Arg(3'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(matchListArrays_vector)->Arg(matchCount)->Arg(3'000'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (com::failed(com::CoInitialize(nullptr)) || com::failed(regexp::registerRegExpClass())) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    com::CoUninitialize();
    return 0;
}
