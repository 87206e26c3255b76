#pragma once
/// The engine: owns the entities of the loaded scene (and the persistent ones), runs the frame, and
/// holds the shared services (time, the random generator, the log, the key-value store, templates).
/// One Engine per running game; tests create their own. Everything runs on one thread.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/entity.h"
#include "platform/core/frame_phase.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/subsystem.h"
#include "platform/core/template_library.h"
#include "platform/core/template_ref.h"
#include "platform/core/time.h"

namespace furrow {

class KeyValueStore;

/// Originals to copies, for remapping references inside a copied hierarchy. Flat lists, filled as the
/// copy is made and sorted once before the first look-up: copies are made every frame (damage numbers,
/// projectiles) and a tree map cost an allocation for every entity and component copied.
struct Remap {
  std::vector<std::pair<const Entity*, Entity*>> entities;
  std::vector<std::pair<const Component*, Component*>> components;
  bool sorted = true;

  void add(const Entity& original, Entity& copy);
  void add(const Component& original, Component& copy);
  /// Sorts the lists for copyOf (once: nothing is added after the copy is made).
  void sort();
  /// The copy of `original`, or nullptr when it was not copied. Needs sort() first.
  Entity* copyOf(const Entity* original) const;
  Component* copyOf(const Component* original) const;
  void clear();
};

/// Assertion for programmer errors: stays on in every build, prints the message and aborts.
#define FURROW_ASSERT(cond, msg)                                            \
  do {                                                                      \
    if (!(cond)) ::furrow::assertionFailed(#cond, msg, __FILE__, __LINE__); \
  } while (0)
[[noreturn]] void assertionFailed(const char* cond, const char* msg, const char* file, int line);

class Engine {
 public:
  /// `assetDir` is the folder templates and scenes are loaded from. The key-value store starts as an
  /// in-memory one until setStore is called.
  explicit Engine(std::filesystem::path assetDir = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- services ---
  Log& log() { return log_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  KeyValueStore& store() { return *store_; }
  void setStore(std::unique_ptr<KeyValueStore> store);
  ComponentRegistry& components() { return components_; }
  TemplateLibrary& templates() { return templates_; }
  RoutineScheduler& routines() { return routines_; }
  const ObjectTable& objects() const { return objects_; }

  /// Adds a subsystem (not owned; it must outlive its use by this engine). It runs in its frame slot;
  /// subsystems of one slot run in the order they were added.
  void addSubsystem(Subsystem* s);
  /// Removes a subsystem added before.
  void removeSubsystem(Subsystem* s);
  /// A service of another engine layer by type (the physics world, the renderer...), or nullptr when
  /// that layer is not running (headless runs have no renderer). Not owned.
  template <class T>
  T* service() const {
    const std::size_t slot = serviceSlot<std::remove_cv_t<T>>();
    return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
  }
  /// Registers (or with nullptr removes) the service of type T.
  template <class T>
  void setService(T* s) {
    const std::size_t slot = serviceSlot<std::remove_cv_t<T>>();
    if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
    services_[slot] = const_cast<std::remove_cv_t<T>*>(s);
  }

  // --- the frame ---
  /// Runs one frame of `realSeconds` of real time (docs/frame_order.md).
  void runFrame(float realSeconds);
  /// The phase of the frame now running, or none between frames.
  std::optional<FramePhase> currentPhase() const { return phase_; }
  /// Runs the starts that are due (also done by runFrame; tests call it after building a world).
  void runPendingStarts();
  /// Set by the game to stop the main loop after the current frame.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- entities ---
  /// A new, empty, active entity; a root of the current scene unless `parent` is given.
  Entity* createEntity(std::string name, Entity* parent = nullptr);
  /// A copy of a template (or of any entity) with references inside it remapped to the copy. The copy's
  /// hooks run before this returns if it is active. Under `parent`, keeping the original's local pose,
  /// or a root of the current scene. nullptr for a template that failed to load.
  Entity* instantiate(const Template& t, Entity* parent = nullptr);
  Entity* instantiate(const TemplateRef& t, Entity* parent = nullptr);
  Entity* instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                      Entity* parent = nullptr);
  Entity* instantiate(const Entity& original, Entity* parent = nullptr);
  /// Destroys the entity and everything below it at the end of the frame. From this call on it gets
  /// no hooks; handles to it read as none once it is gone.
  void destroy(Entity* e);
  /// Destroys one component at the end of the frame.
  void destroy(Component* c);
  /// Keeps the entity's root alive across scene loads.
  void setPersistent(Entity* e);

  /// The root entities of the loaded scene and the persistent ones, in creation order.
  const std::vector<Entity*>& roots() const { return roots_; }
  /// An active entity by name, or by path from a root ("Canvas/ExpBar/Exp"); nullptr when none.
  Entity* find(std::string_view nameOrPath) const;
  /// The first active entity with `tag` (depth first over the roots), or nullptr.
  Entity* findWithTag(std::string_view tag) const;
  /// Every active entity with `tag`, depth first.
  std::vector<Entity*> findAllWithTag(std::string_view tag) const;
  /// Number of live entities (prototypes included).
  std::size_t liveEntityCount() const { return objects_.liveEntityCount(); }

  // --- scenes ---
  /// Scene names by build index (from Scenes/build.json: 0 bootstrap, 1 menu, 2 battle).
  const std::vector<std::string>& buildScenes();
  /// Index of `name` in the build list, or -1.
  int sceneIndex(std::string_view name);
  /// Loads the scene at the end of this frame, replacing the current one (persistent entities stay).
  void loadScene(int buildIndex);
  void loadScene(std::string_view name);
  /// Loads a scene now (start-up and tests). False, with the errors logged, when it cannot be loaded;
  /// the current scene then stays.
  bool loadSceneNow(std::string_view name);
  int currentSceneIndex() const { return sceneIndex_; }
  const std::string& currentSceneName() const { return sceneName_; }
  /// Called after a scene's entities were created (every on-create done, no on-start yet).
  int addSceneLoadedListener(std::function<void(int index, const std::string& name)> f);
  void removeSceneLoadedListener(int id);

 private:
  friend class Entity;
  friend class Component;
  friend class Transform;
  friend class TemplateLibrary;
  friend class TemplateLoader;

  Entity* newEntity(bool prototype);
  void attachComponent(Entity& e, std::unique_ptr<Component> c, const ComponentType& type);
  Entity* cloneTree(const Entity& src, Entity* parent, bool prototype, Remap& remap);
  void remapReferences(Entity& copyRoot, Remap& remap);
  /// cloneTree and remapReferences for a copy of `original` as a new, unplaced root.
  Entity* copyWithReferences(const Entity& original);
  void placeNewRoot(Entity* e, Entity* parent);
  /// Puts `child` (a root of no list) last among `parent`'s children, or takes it out of them.
  void linkChild(Entity& child, Entity& parent);
  void unlinkChild(Entity& child);
  /// Gives `e` the tag `tag` (and its number), counted in the trees above it.
  void retag(Entity& e, std::string tag);
  /// The number of a tag, numbered as first seen ("Untagged" is 0); none for a tag no entity ever had.
  std::optional<std::uint32_t> tagNumber(std::string_view tag) const;
  std::uint32_t tagNumberOf(const std::string& tag);
  void setActive(Entity& e, bool active);
  void refreshHierarchy(Entity& e);
  /// Every component of `e` works out isActiveAndEnabled() again (its activity or destroy changed).
  static void refreshComponentStates(Entity& e);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void reparent(Entity& e, Entity* parent, bool keepWorldPose);
  void destroyNow(Entity& e);
  void destroyComponentNow(Component& c);
  void freeTree(Entity& e);
  void processDestroys();
  void processSceneChange();
  /// The first entity of the tree, depth first, that is active, not being destroyed and tagged `tag`;
  /// every one of them, in that order.
  Entity* firstWithTag(Entity& e, std::uint32_t tag) const;
  void collectWithTag(Entity& e, std::uint32_t tag, std::vector<Entity*>& out) const;
  void runHookList(std::vector<SlotId>& list, void (Component::*hook)());
  void runPhase(FramePhase phase);
  void destroyPrototype(Entity* e) { freeTree(*e); }

  Log log_;
  Time time_;
  Random random_;
  std::unique_ptr<KeyValueStore> store_;
  ComponentRegistry components_;
  ObjectTable objects_;
  RoutineScheduler routines_;
  struct SlottedSubsystem {
    FrameSlot slot;
    Subsystem* subsystem;
  };
  std::vector<SlottedSubsystem> subsystems_;  // in frame order
  std::optional<FramePhase> phase_;
  /// Services by the slot of their type: asked for hundreds of times a frame (the screen size of every
  /// health bar and damage number), so a look-up is an index, not a search by type name.
  std::vector<void*> services_;
  static std::size_t nextServiceSlot();
  template <class T>
  static std::size_t serviceSlot() {
    static const std::size_t slot = nextServiceSlot();
    return slot;
  }
  std::vector<Entity*> roots_;
  std::map<std::string, std::uint32_t, std::less<>> tagNumbers_{{"Untagged", 0}};
  std::vector<SlotId> fixedList_, updateList_, lateList_, pendingStarts_;
  std::vector<EntityRef> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::uint64_t nextSequence_ = 1;
  /// The copy lists of the last instantiate, kept so that the next copy allocates nothing.
  Remap remapLists_;
  bool quitRequested_ = false;

  std::vector<std::string> buildScenes_;
  bool buildScenesLoaded_ = false;
  std::string pendingScene_;
  int sceneIndex_ = -1;
  std::string sceneName_;
  std::vector<std::pair<int, std::function<void(int, const std::string&)>>> sceneListeners_;
  int nextListenerId_ = 1;

  TemplateLibrary templates_;  // last: its prototypes are freed while the rest still exists
};

}  // namespace furrow
