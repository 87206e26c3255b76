/*
 * Wraps GL ES objects and calls for the render passes. Program turns two sources into a linked
 * program by way of compile(), and Buffer creates its GL object on the first bind and remembers
 * how much storage it has. Both delete their object when destroyed, so they must go while the
 * context is still current.
 */
#include "platform/render/gl_util.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace furrow::gl {

namespace {

// Returns a shader the caller must delete, or 0 with the GL message in `log`.
GLuint compile(GLenum type, const char* source, std::string* log) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint length = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
  // The length includes the terminating null and is 0 when there is no message; one zeroed byte
  // then still reads as an empty string.
  std::vector<char> text(std::size_t(std::max(length, 1)));
  glGetShaderInfoLog(s, GLsizei(text.size()), nullptr, text.data());
  *log = text.data();
  glDeleteShader(s);
  return 0;
}

}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

bool Program::build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                    std::string* error) {
  std::string log;
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, &log);
  // Skipped when the vertex shader failed, so `log` keeps that first message.
  const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, &log) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (error) *error = "the " + std::string(name) + " shader does not compile: " + log;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // GL only marks an attached shader for deletion, so the program keeps both until it is deleted
  // itself.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok) return true;
  char text[2048] = {};
  glGetProgramInfoLog(id_, sizeof text, nullptr, text);
  if (error) *error = "the " + std::string(name) + " shader does not link: " + text;
  return false;
}

Buffer::~Buffer() {
  if (id_) glDeleteBuffers(1, &id_);
}

void Buffer::bind(GLenum target) {
  if (!id_) glGenBuffers(1, &id_);
  glBindBuffer(target, id_);
}

void Buffer::upload(GLenum target, const void* data, std::size_t bytes, GLenum usage) {
  bind(target);
  // Static data gets storage of exactly its size each time; streamed data reallocates only to
  // grow.
  if (bytes > capacity_ || usage == GL_STATIC_DRAW) {
    glBufferData(target, GLsizeiptr(bytes), data, usage);
    capacity_ = bytes;
  } else {
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(target, GLsizeiptr(capacity_), nullptr, usage);
    // capacity_ stays as it is: 100 bytes sent to a 400-byte buffer still leave 400 allocated.
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
  }
}

void DrawCounter::drawArrays(GLenum mode, GLint first, GLsizei count) {
  glDrawArrays(mode, first, count);
  ++calls;
}

void DrawCounter::drawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
  glDrawArraysInstanced(mode, first, count, instances);
  ++calls;
}

void DrawCounter::drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, GLsizei instances) {
  // The null pointer is byte offset 0 in the index buffer of the bound vertex array.
  glDrawElementsInstanced(mode, count, type, nullptr, instances);
  ++calls;
}

void floatAttribute(GLuint location, int components, std::size_t stride, std::size_t offset,
                    bool perInstance) {
  glEnableVertexAttribArray(location);
  // GL records the currently bound array buffer with the attribute, so the right one must be bound
  // before this call.
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, GLsizei(stride),
                        reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

void setUniform(GLint location, const Mat4& m) {
  // No transpose, because glm stores matrices by column as GL expects.
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void setUniform(GLint location, const Vec3& v) {
  glUniform3f(location, v.x, v.y, v.z);
}
void setUniform(GLint location, const Vec2& v) {
  glUniform2f(location, v.x, v.y);
}
void setUniform(GLint location, float v) {
  glUniform1f(location, v);
}
void setUniform(GLint location, int v) {
  glUniform1i(location, v);
}

}  // namespace furrow::gl
