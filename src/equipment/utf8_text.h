#pragma once
// Texts read from inventory files must stay valid UTF-8 for the screens and for JSON.

#include <string>
#include <string_view>

/// Sets `out` to `s` with every byte that is not part of a well-formed UTF-8 sequence replaced by
/// U+FFFD, as a decoder of the platform would show it.
void assignValidUtf8(std::string& out, std::string_view s);
