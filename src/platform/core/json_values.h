#pragma once
/// How content files spell values, shared by every loader of JSON assets (templates, controllers):
/// numbers in arrays, colours, whole numbers and resource paths.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace furrow::json {

/// An array of exactly `n` numbers into `out`; false (out unchanged in part) otherwise.
bool readNumbers(const nlohmann::json& j, float* out, std::size_t n);
/// "#rrggbb" or "#rrggbbaa" into `out`.
bool readHexColor(const std::string& s, Vec4& out);
/// An integer, or a float with no fractional part.
bool isWholeNumber(const nlohmann::json& j);
/// A relative path of non-empty parts without "." or ".." ("Stages/Chapter1/Level1").
bool isResourcePath(std::string_view p);

}  // namespace furrow::json
