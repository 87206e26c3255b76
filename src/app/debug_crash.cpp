#include "app/debug_crash.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

const char* debugCrashName(DebugCrash kind) {
  switch (kind) {
    case DebugCrash::Segv: return "segv";
    case DebugCrash::Abort: return "abort";
    case DebugCrash::Exception: return "exception";
  }
  return "segv";
}

std::optional<DebugCrash> parseDebugCrash(const std::string& name) {
  for (DebugCrash k : {DebugCrash::Segv, DebugCrash::Abort, DebugCrash::Exception})
    if (name == debugCrashName(k)) return k;
  return std::nullopt;
}

// Out of line, so that the backtrace of a report names it.
[[gnu::noinline]] void crashOnPurpose(DebugCrash kind) {
  switch (kind) {
    case DebugCrash::Segv: {
      // A store to the first page, which is never mapped: a real fault, not a raised signal. Not null, so
      // the undefined-behaviour sanitizer lets it through to the hardware.
      volatile int* volatile unmapped = reinterpret_cast<int*>(std::uintptr_t(64));
      *unmapped = 1;
      break;
    }
    case DebugCrash::Abort:
      std::abort();
    case DebugCrash::Exception:
      throw std::runtime_error("a crash on purpose (--debug-crash-kind exception)");
  }
  std::abort();  // the store above did not fault
}
