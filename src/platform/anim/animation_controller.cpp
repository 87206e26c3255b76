/*
 * Gives parameter types their spelling in assets and finds parameters and states by name with a
 * scan in list order, so the first match wins and -1 means there is none.
 */
#include "platform/anim/animation_controller.h"

namespace furrow {

std::string_view animParameterTypeName(AnimParameterType type) {
  switch (type) {
    case AnimParameterType::Trigger:
      return "trigger";
    case AnimParameterType::Bool:
      return "bool";
    case AnimParameterType::Float:
      return "float";
    case AnimParameterType::Int:
      return "int";
  }
  // Reached only by a value outside the enum's four.
  return "?";
}

int AnimationController::findParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}

int AnimationController::findState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

}  // namespace furrow
