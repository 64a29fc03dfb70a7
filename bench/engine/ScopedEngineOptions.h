// Sets the component's process-wide engine switches for one scope and puts back the ones it
// found when the scope ends, so that a timing of one executor leaves the others' untouched.
#pragma once

#include "regexp/EngineOptions.h"

namespace bench {

class ScopedEngineOptions {
  public:
    explicit ScopedEngineOptions(const regexp::EngineOptions& options)
        : saved_(regexp::engineOptions()) {
        regexp::setEngineOptions(options);
    }
    ~ScopedEngineOptions() { regexp::setEngineOptions(saved_); }
    ScopedEngineOptions(const ScopedEngineOptions&) = delete;
    ScopedEngineOptions& operator=(const ScopedEngineOptions&) = delete;

  private:
    regexp::EngineOptions saved_;
};

}  // namespace bench
