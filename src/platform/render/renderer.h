#pragma once
/// The OpenGL ES 3.0 renderer: a Subsystem whose run draws the frame (last of the render phase), and the
/// engine service (`engine.service<Renderer>()`, nullptr headless) that the sprite and text pass is
/// submitted to.
///
/// A frame, drawn through the main camera (camera.h) into the window's framebuffer:
///   1. clear to the camera's background colour;
///   2. opaque meshes, one instanced call per primitive, front to back and the ground last
///      (mesh_renderer.h);
///   3. soft blob shadows on the ground plane (height `groundHeight`), one call;
///   4. decals (decal.h), one call;
///   5. blended meshes back to front, one call per run of a primitive;
///   6. particles of every system back to front (particle_system.h), one call;
///   7. the sprite and text pass (overlay_pass.h), one call per batch.
/// Without a camera only the clear (to a default sky colour) and step 7 happen.
///
/// Setup, after a Window is open (its context current):
///   Renderer renderer(engine, *window);   // fails loudly when the shaders do not build
///   engine.addSubsystem(&renderer);       // it runs after the UI's drawing, so that is drawn the same frame
///   engine.setService(&renderer);
/// The frame shows after `window->swapBuffers()`; read it back before that (readPixels, saveScreenshot).

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/subsystem.h"
#include "platform/render/image.h"
#include "platform/render/overlay_pass.h"

namespace furrow {

class Engine;
class Window;

class Renderer : public Subsystem {
 public:
  /// Counts of the last frame drawn.
  struct FrameStats {
    /// GL draw calls of the whole frame, the sprite and text pass included.
    int drawCalls = 0;
    /// Mesh renderers, decals and particles drawn, and batches of the sprite and text pass.
    int meshes = 0;
    int decals = 0;
    int particles = 0;
    /// Blob shadows drawn (an upright box on the ground hides its own and casts none).
    int shadows = 0;
    int overlayBatches = 0;
  };

  /// Builds the GL resources in `window`'s current context; asserts that the shaders build (a broken
  /// shader is a programmer error). Both must outlive the renderer.
  Renderer(Engine& engine, Window& window);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Last of the render phase: what the UI and late hooks submitted is drawn the same frame.
  FrameSlot frameSlot() const override { return frame_slots::kRenderer; }
  /// Draws the frame (the engine calls it; tests may call it to redraw).
  void run(Engine& engine) override;

  /// The sprite and text pass of the frame being built: submit before this renderer runs.
  OverlayPass& overlay() { return overlay_; }
  const FrameStats& lastFrame() const { return stats_; }
  /// Draw calls of the last frame.
  int drawCallCount() const { return stats_.drawCalls; }

  /// Height of the ground blob shadows lie on (world y, default 0).
  float groundHeight = 0.f;
  /// While set, run draws nothing and drops what was submitted (a run fast-forwarded to the
  /// frame it wants to show).
  bool skipDrawing = false;

  /// Waits until the GPU has finished every command so far (benchmarks time whole frames with it).
  void finish() const;

  /// The frame drawn last, as a person sees it (opaque, top row first), read from the back buffer:
  /// call after run and before the window's swap.
  Image readPixels() const;
  /// readPixels() written as a PNG; false with `error` set when the file cannot be written.
  bool saveScreenshot(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  struct Passes;
  Engine& engine_;
  Window& window_;
  std::unique_ptr<Passes> passes_;
  OverlayPass overlay_;
  FrameStats stats_;
};

}  // namespace furrow
