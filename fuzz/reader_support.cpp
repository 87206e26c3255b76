// The engine's assertion handler for the small reader targets, which link the readers' sources without
// the engine: a failed assertion is a crash the fuzzer reports.

#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"

namespace furrow {

void assertionFailed(const char* cond, const char* msg, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, msg, cond);
  std::abort();
}

}  // namespace furrow
