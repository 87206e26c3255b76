/*
 * Maps each phase of the frame to its fixed display name.
 */
#include "platform/core/frame_phase.h"

namespace furrow {

std::string_view phaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      return "input";
    case FramePhase::FixedStep:
      return "fixed step";
    case FramePhase::Update:
      return "update";
    case FramePhase::Animation:
      return "animation";
    case FramePhase::Late:
      return "late";
    case FramePhase::Render:
      return "render";
    case FramePhase::Cleanup:
      return "cleanup";
    case FramePhase::FrameEnd:
      return "frame end";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // about an unnamed phase.
  return "?";
}

}  // namespace furrow
