// Compiles a ParsedPattern into our Program (Program.h). Iterative: any nesting depth compiles
// without deep recursion. Counted loops keep a counter instead of copying their body, so
// a{65536} stays a handful of instructions; lookbehind bodies are compiled to run backwards.
// Big alternations become a tree of dispatches on the next unit (Opcode::dispatch), so a start
// position costs about the alternatives that can match there, not all of them.
#pragma once

#include <cstddef>
#include <memory>

#include "regexp/dialect/ParsedPattern.h"
#include "regexp/engine/program/Program.h"

namespace regexp::engine {

struct CompileOptions {
    // Bounded loops whose expanded copies would take at most this many instructions are
    // written out as copies instead of a counted loop (0: never), which the linear executor
    // prefers: copies need no counter registers.
    std::size_t expandLoopsUpTo = 0;
    // Big alternations share their consecutive alternatives' common leading units and get a
    // dispatch on their first unit (false: a plain chain of splits, the form tests compare to).
    bool dispatchAlternations = true;
};

// Null only when memory runs out.
[[nodiscard]] std::unique_ptr<Program> compile(const dialect::ParsedPattern& pattern,
                                               const CompileOptions& options = {});

}  // namespace regexp::engine
