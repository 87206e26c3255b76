#pragma once
/// The phases of a frame and where each engine service runs in them: the one declaration of the frame's
/// order (docs/frame_order.md). `Engine::runFrame` runs the phases in `kFramePhases` order; in each phase
/// the engine's own work comes first (hooks, routines, destroys), then the subsystems of that phase by
/// rank. A service takes its place by naming its slot below, never by when it was added to the engine.

#include <array>
#include <string_view>

namespace furrow {

enum class FramePhase {
  Input,      ///< scripted hands move, input is polled and recorded, the UI dispatches pointer events
  FixedStep,  ///< once per physics step: on-starts, physics-step hooks, then agents and bodies step
  Update,     ///< on-starts, frame hooks, routines
  Animation,  ///< animation controllers advance and fire their events
  Late,       ///< late hooks
  Render,     ///< UI layout and drawing, then the renderer (nothing is drawn headless)
  Cleanup,    ///< deferred destroys, then a requested scene change
  FrameEnd,   ///< audio, then the run's report
};

/// Every phase, in the order a frame runs them.
inline constexpr std::array<FramePhase, 8> kFramePhases = {
    FramePhase::Input, FramePhase::FixedStep, FramePhase::Update,  FramePhase::Animation,
    FramePhase::Late,  FramePhase::Render,    FramePhase::Cleanup, FramePhase::FrameEnd};

/// How docs/frame_order.md names a phase.
std::string_view phaseName(FramePhase phase);

/// A subsystem's place in the frame: its phase, then its rank in that phase (lower first; equal ranks run
/// in the order they were added).
struct FrameSlot {
  FramePhase phase;
  int rank;
  std::string_view name;
};

/// The slots of the engine's services and the game's tools, in frame order. Ranks leave room between
/// them for a service that has to run in between.
namespace frame_slots {
// Input: the hands that press scripted input go before the poll that applies it; the recorder keeps
// what the poll applied; the UI reads the pointer last, so button handlers see this frame's presses.
inline constexpr FrameSlot kInputScript{FramePhase::Input, 10, "input script"};
inline constexpr FrameSlot kAutopilot{FramePhase::Input, 20, "autopilot"};
inline constexpr FrameSlot kInput{FramePhase::Input, 30, "input"};
inline constexpr FrameSlot kInputRecorder{FramePhase::Input, 40, "input recorder"};
inline constexpr FrameSlot kUiEvents{FramePhase::Input, 50, "UI events"};
// Fixed step: agents move before the bodies that follow them.
inline constexpr FrameSlot kNavAgents{FramePhase::FixedStep, 10, "nav agents"};
inline constexpr FrameSlot kPhysicsBodies{FramePhase::FixedStep, 20, "physics bodies"};
inline constexpr FrameSlot kAnimation{FramePhase::Animation, 10, "animation"};
// Render: the UI submits its sprites and text before the renderer draws the frame.
inline constexpr FrameSlot kUiDrawing{FramePhase::Render, 10, "UI drawing"};
inline constexpr FrameSlot kRenderer{FramePhase::Render, 20, "renderer"};
// Frame end: sound follows this frame's destroys and scene change; the report sees the finished frame.
inline constexpr FrameSlot kAudio{FramePhase::FrameEnd, 10, "audio"};
inline constexpr FrameSlot kRunReport{FramePhase::FrameEnd, 20, "run report"};

inline constexpr std::array kAll = {kInputScript, kAutopilot, kInput,         kInputRecorder,
                                    kUiEvents,    kNavAgents, kPhysicsBodies, kAnimation,
                                    kUiDrawing,   kRenderer,  kAudio,         kRunReport};
}  // namespace frame_slots

}  // namespace furrow
