// Built in place of ComponentEngine.cpp while the component or the binding is missing from
// the tree, so that the peers can still be measured.
#include "Engine.h"

namespace bench {

std::unique_ptr<Engine> makeComponentEngine(std::u16string_view, ComponentExecutor) {
    return nullptr;
}

std::string componentRoute(const BenchCase&) {
    return {};
}

}  // namespace bench
