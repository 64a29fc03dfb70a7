#include "regexp/EngineOptions.h"

namespace regexp {
namespace {

// Set by developer tools before any RegExp object is made, and only read afterwards.
EngineOptions currentOptions;

}  // namespace

void setEngineOptions(const EngineOptions& options) noexcept {
    currentOptions = options;
}

const EngineOptions& engineOptions() noexcept {
    return currentOptions;
}

}  // namespace regexp
