#pragma once
// A crash on purpose (furrow --debug-crash-at-frame N [--debug-crash-kind KIND]), for tests of the crash
// report: left out of --help, since a player has no use for it.

#include <optional>
#include <string>

enum class DebugCrash { Segv, Abort, Exception };

/// The name of a kind as --debug-crash-kind takes it, and back (nullopt for an unknown name).
const char* debugCrashName(DebugCrash kind);
std::optional<DebugCrash> parseDebugCrash(const std::string& name);

/// Crashes the way `kind` says: an invalid memory access (SIGSEGV), std::abort (SIGABRT) or an
/// exception no one catches (std::terminate).
[[noreturn]] void crashOnPurpose(DebugCrash kind);
