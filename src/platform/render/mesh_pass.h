#pragma once
/// The renderer's mesh pass (render/ internals): every MeshRenderer as instanced draws, one call per
/// primitive for opaque meshes and one per run of a primitive for blended ones (sorted back to front),
/// and the blob shadows under them in one call.
///
/// Opaque meshes go front to back, so the depth test hides whatever lies behind before it is
/// coloured: nearer primitives' calls first, each call's instances nearest first, and the ground
/// (bodies whose top is the ground: floors, paths) in calls of their own after everything that
/// stands on it, since it lies behind all of that.

#include <array>
#include <string>
#include <vector>

#include "platform/render/frame_view.h"
#include "platform/render/gl_util.h"
#include "platform/render/mesh.h"

namespace furrow {

class Engine;

class MeshPass {
 public:
  MeshPass() = default;
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  /// Builds programs and primitive meshes; false with `error` set.
  bool init(std::string* error);
  /// Gathers the renderers of `engine` for this frame.
  void collect(const Engine& engine, const FrameView& view);
  void drawOpaque(const FrameView& view, gl::DrawCounter& draws);
  void drawShadows(const FrameView& view, gl::DrawCounter& draws);
  void drawTransparent(const FrameView& view, gl::DrawCounter& draws);
  /// Mesh renderers gathered this frame.
  int instanceCount() const { return instances_; }
  /// Blob shadows gathered this frame.
  int shadowCount() const { return int(shadows_.size()); }

  /// Per-instance data, as the mesh shader reads it.
  struct Instance {
    Mat4 model{1.f};
    glm::vec3 normal0{0.f}, normal1{0.f}, normal2{0.f};
    Vec4 color{1.f};
    Vec4 emissionLit{0.f};
  };

 private:
  struct Shadow {
    Vec4 centerRadius{0.f};
    float opacity = 0.f;
  };
  struct Blended {
    float depth;
    PrimitiveShape shape;
    Instance instance;
  };
  struct Opaque {
    float depth;
    Instance instance;
  };
  /// One instanced call of the opaque meshes: `count` instances from `first` in the instance buffer.
  struct OpaqueCall {
    PrimitiveShape shape;
    std::size_t first, count;
  };
  void queueOpaque(std::array<std::vector<Opaque>, kPrimitiveShapeCount>& lists);
  struct GpuMesh {
    GLuint vao = 0;
    gl::Buffer vertices, indices;
    GLsizei indexCount = 0;
  };
  void drawInstances(PrimitiveShape shape, std::size_t first, std::size_t count, gl::DrawCounter& draws);

  gl::Program meshProgram_, shadowProgram_;
  std::array<GpuMesh, kPrimitiveShapeCount> meshes_;
  std::array<MeshData, kPrimitiveShapeCount> meshData_;
  GLuint shadowVao_ = 0;
  gl::Buffer quad_, instanceBuffer_, shadowBuffer_;
  std::array<std::vector<Opaque>, kPrimitiveShapeCount> standing_, ground_;
  std::vector<OpaqueCall> opaqueCalls_;
  std::vector<Blended> blended_;
  std::vector<Instance> scratch_;
  std::vector<Shadow> shadows_;
  int instances_ = 0;
};

}  // namespace furrow
