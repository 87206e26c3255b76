#pragma once
/// Small GL ES 3.0 helpers shared by the renderer's passes (render/ internals; game code never sees
/// GL). Every call needs the window's context current.

#include <GLES3/gl3.h>

#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace furrow::gl {

/// A linked shader program. Owns the GL object.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// Compiles and links `#version 300 es` sources; false with `error` naming `name` and the GL log.
  bool build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string* error);
  void use() const { glUseProgram(id_); }
  /// Location of a uniform (-1 when the compiler dropped it).
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

/// A GL buffer object. Owns it.
class Buffer {
 public:
  Buffer() = default;
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  /// Creates the buffer on first use and binds it to `target`.
  void bind(GLenum target);
  /// Replaces the contents (binds to `target`), reusing the storage when it is large enough.
  void upload(GLenum target, const void* data, std::size_t bytes, GLenum usage = GL_STREAM_DRAW);

 private:
  GLuint id_ = 0;
  std::size_t capacity_ = 0;
};

/// Counts draw calls; every draw of the renderer goes through it.
struct DrawCounter {
  /// Draw calls since it was last reset.
  int calls = 0;
  /// The GL draws, counted.
  void drawArrays(GLenum mode, GLint first, GLsizei count);
  void drawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances);
  void drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, GLsizei instances);
};

/// Points attribute `location` at `components` floats at `offset` bytes of the bound array buffer,
/// advancing once per instance when `perInstance`.
void floatAttribute(GLuint location, int components, std::size_t stride, std::size_t offset,
                    bool perInstance);
/// The uniform setters the passes use.
void setUniform(GLint location, const Mat4& m);
void setUniform(GLint location, const Vec3& v);
void setUniform(GLint location, const Vec2& v);
void setUniform(GLint location, float v);
void setUniform(GLint location, int v);

}  // namespace furrow::gl
