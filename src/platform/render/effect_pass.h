#pragma once
/// The renderer's effect passes (render/ internals): decals in one instanced call, then the particles
/// of every system sorted back to front in one instanced call.

#include <string>
#include <vector>

#include "platform/render/frame_view.h"
#include "platform/render/gl_util.h"

namespace furrow {

class Engine;

class EffectPass {
 public:
  EffectPass() = default;
  ~EffectPass();
  EffectPass(const EffectPass&) = delete;
  EffectPass& operator=(const EffectPass&) = delete;

  /// Builds the programs; false with `error` set.
  bool init(std::string* error);
  void drawDecals(const Engine& engine, const FrameView& view, gl::DrawCounter& draws);
  void drawParticles(const Engine& engine, const FrameView& view, gl::DrawCounter& draws);
  /// Decals and particles drawn in the last frame.
  int decalCount() const { return int(decals_.size()); }
  int particleCount() const { return int(particles_.size()); }

 private:
  struct DecalInstance {
    Mat4 model{1.f};
    Vec4 color{1.f};
    Vec4 shape{0.f};  // shape, ring width, softness
  };
  struct ParticleInstance {
    Vec4 positionSize{0.f};
    Vec4 color{1.f};
    Vec2 lookFlat{0.f};
    float depth = 0.f;  // for sorting; not read by the shader
  };

  gl::Program decalProgram_, particleProgram_;
  GLuint decalVao_ = 0, particleVao_ = 0;
  gl::Buffer quad_, decalBuffer_, particleBuffer_;
  std::vector<DecalInstance> decals_;
  std::vector<ParticleInstance> particles_;
};

}  // namespace furrow
