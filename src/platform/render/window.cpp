/*
 * Opens a GLFW window with an OpenGL ES 3.0 context and turns GLFW's callbacks into a queue of
 * events. The opening step may create a window more than once to settle the context type and the
 * sample count, then ties the GLFW window to its Window object through the user pointer, by which
 * the static callbacks find their object. Polling runs those callbacks, which append to the queue
 * until the caller takes it. A count of open windows, shared by the process, decides when GLFW is
 * shut down.
 */
#include "platform/render/window.h"

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cctype>

#include "platform/render/screen.h"

namespace furrow {

namespace {

// Holds the text of the latest GLFW error so that open() can quote it after the failing call has
// returned. A success does not clear it.
std::string& lastGlfwError() {
  static std::string message;
  return message;
}

/// Windows open in this process: GLFW is shut down with the last one.
int openWindows = 0;

// The fallback matters because assigning a null pointer to a std::string is undefined.
void recordGlfwError(int, const char* description) {
  lastGlfwError() = description ? description : "unknown GLFW error";
}

GLFWwindow* createWindow(const WindowSettings& s, int contextApi) {
  // GLFW keeps hints from one window to the next, so each attempt starts from the defaults.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_VISIBLE, s.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_RESIZABLE, s.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_SAMPLES, std::max(s.samples, 0));
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  // Nothing draws with a stencil; without one a software rasteriser clears depth at full speed.
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  // GLFW rejects a width or height of zero or less, so both are raised to at least 1.
  return glfwCreateWindow(std::max(s.width, 1), std::max(s.height, 1), s.title.c_str(), nullptr, nullptr);
}

/// A window with a current context: GLX first, since it makes ES contexts that run several times
/// faster under the virtual display than EGL; EGL is the fallback for systems without GLX ES support.
GLFWwindow* createWithContext(const WindowSettings& s) {
  GLFWwindow* w = createWindow(s, GLFW_NATIVE_CONTEXT_API);
  if (!w) w = createWindow(s, GLFW_EGL_CONTEXT_API);
  // The context must be current before the renderer name is read or the swap interval is set.
  if (w) glfwMakeContextCurrent(w);
  return w;
}

std::string currentRendererName() {
  // glGetString returns null on an error, such as when no context is current, and a std::string
  // cannot be built from null.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

/// Opens the window for automatic multisampling: first hidden and without samples to learn the
/// renderer; a GPU's window is then opened again with samples (GL cannot add them to a window).
GLFWwindow* createAutomatic(WindowSettings s, int& samples) {
  WindowSettings probe = s;
  probe.samples = 0;
  probe.visible = false;
  GLFWwindow* w = createWithContext(probe);
  if (!w) return nullptr;
  // The probe already has the wanted zero samples here, so it is kept and merely shown instead of
  // being opened again.
  if (isSoftwareRenderer(currentRendererName())) {
    samples = 0;
    if (s.visible) glfwShowWindow(w);
    return w;
  }
  glfwDestroyWindow(w);
  // Sets both the request and the caller's count, so samples() later reports what was asked for in
  // the attempt that succeeded.
  s.samples = samples = WindowSettings::kGpuSamples;
  if (GLFWwindow* smooth = createWithContext(s)) return smooth;
  // Smooth edges are a nicety: a system without them still gets its window.
  s.samples = samples = 0;
  return createWithContext(s);
}

}  // namespace

bool isSoftwareRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // std::tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : lower)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "software"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

// Scales first, then flips y. With a 720 x 1280 window and a 1440 x 2560 framebuffer the scale is
// 2, so cursor (100, 200) becomes (200, 2560 - 400) = (200, 2160). A window size of 0 counts as 1
// to avoid dividing by zero.
Vec2 windowToScreen(const Vec2& cursor, const glm::ivec2& windowSize, const glm::ivec2& framebufferSize) {
  const Vec2 scale = Vec2(framebufferSize) / glm::max(Vec2(windowSize), Vec2(1.f));
  return Vec2(cursor.x * scale.x, float(framebufferSize.y) - cursor.y * scale.y);
}

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string* error) {
  // GLFW allows this before glfwInit, and it has to come first for a failed start to leave its
  // message.
  glfwSetErrorCallback(recordGlfwError);
  if (!glfwInit()) {
    if (error) *error = "no display (" + lastGlfwError() + ")";
    return nullptr;
  }
  int samples = std::max(settings.samples, 0);
  GLFWwindow* w = settings.samples == WindowSettings::kAutomaticSamples ? createAutomatic(settings, samples)
                                                                        : createWithContext(settings);
  if (!w) {
    if (error) *error = "no OpenGL ES 3.0 context (" + lastGlfwError() + ")";
    // glfwTerminate destroys every remaining window, so a failed open may call it only while no
    // other window is open.
    if (openWindows == 0) glfwTerminate();
    return nullptr;
  }
  ++openWindows;
  std::unique_ptr<Window> win(new Window());
  win->window_ = w;
  win->samples_ = samples;
  win->rendererName_ = currentRendererName();
  // The callbacks use this pointer without a null check, so it is set before they are registered.
  glfwSetWindowUserPointer(w, win.get());
  glfwSwapInterval(0);
  glfwSetKeyCallback(w, onKey);
  glfwSetMouseButtonCallback(w, onMouseButton);
  glfwSetCursorPosCallback(w, onCursor);
  glfwSetFramebufferSizeCallback(w, onFramebufferSize);
  if (settings.fullscreen) win->setFullscreen(true);
  return win;
}

Window::~Window() {
  glfwDestroyWindow(window_);
  if (--openWindows == 0) glfwTerminate();
}

bool Window::shouldClose() const {
  return glfwWindowShouldClose(window_);
}

void Window::requestClose() {
  glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void Window::pollEvents() {
  glfwPollEvents();
}

void Window::swapBuffers() {
  glfwSwapBuffers(window_);
}

void Window::makeContextCurrent() {
  glfwMakeContextCurrent(window_);
}

glm::ivec2 Window::framebufferSize() const {
  glm::ivec2 s(0);
  glfwGetFramebufferSize(window_, &s.x, &s.y);
  return s;
}

glm::ivec2 Window::windowSize() const {
  glm::ivec2 s(0);
  glfwGetWindowSize(window_, &s.x, &s.y);
  return s;
}

void Window::setFullscreen(bool fullscreen) {
  // Also protects windowedRect_: entering fullscreen twice would overwrite the saved window
  // rectangle with the monitor's.
  if (fullscreen == fullscreen_) return;
  if (fullscreen) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // Without a monitor or video mode the window stays as it is, and fullscreen_ keeps its old
    // value.
    if (!mode) return;
    glfwGetWindowPos(window_, &windowedRect_.x, &windowedRect_.y);
    glfwGetWindowSize(window_, &windowedRect_.z, &windowedRect_.w);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    glfwSetWindowMonitor(window_, nullptr, windowedRect_.x, windowedRect_.y, windowedRect_.z, windowedRect_.w,
                         GLFW_DONT_CARE);
  }
  fullscreen_ = fullscreen;
}

void Window::attachScreen(Screen* screen) {
  screen_ = screen;
  if (screen_) {
    // The size callback runs only on a change, so a newly attached screen gets the current size
    // here. The pointer is not owned: detach it with nullptr before the screen is destroyed.
    const glm::ivec2 s = framebufferSize();
    screen_->setSize(s.x, s.y);
  }
}

std::vector<WindowEvent> Window::takeEvents() {
  std::vector<WindowEvent> out;
  out.swap(events_);
  return out;
}

Vec2 Window::cursorToScreen(double x, double y) const {
  return windowToScreen(Vec2(float(x), float(y)), windowSize(), framebufferSize());
}

void Window::onKey(GLFWwindow* w, int key, int, int action, int) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
  // A held key thus gives one KeyDown and one KeyUp. F11 toggles fullscreen and is still queued as
  // an ordinary key.
  if (action == GLFW_REPEAT) return;
  if (key == GLFW_KEY_F11 && action == GLFW_PRESS) self->setFullscreen(!self->fullscreen_);
  WindowEvent e;
  e.kind = action == GLFW_PRESS ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
  e.key = key;
  self->events_.push_back(e);
}

void Window::onMouseButton(GLFWwindow* w, int button, int action, int) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
  double x = 0, y = 0;
  // GLFW's button callback carries no position, so the cursor is asked for here.
  glfwGetCursorPos(w, &x, &y);
  WindowEvent e;
  e.kind = action == GLFW_PRESS ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp;
  e.button = button;
  e.position = self->cursorToScreen(x, y);
  self->events_.push_back(e);
}

void Window::onCursor(GLFWwindow* w, double x, double y) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
  WindowEvent e;
  e.kind = WindowEvent::Kind::PointerMove;
  e.position = self->cursorToScreen(x, y);
  self->events_.push_back(e);
}

void Window::onFramebufferSize(GLFWwindow* w, int width, int height) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
  if (self->screen_) self->screen_->setSize(width, height);
}

}  // namespace furrow
