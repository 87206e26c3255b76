#pragma once
/// Particle effects: dust puffs, sparkles, splashes. The simulation runs in the frame hook, with or
/// without a window, so game logic can wait for an effect to finish (isAlive) in headless runs too; the
/// renderer draws the particles as soft camera-facing dots (or flat on the ground) in one draw call for
/// all systems.
///
///   {"type": "ParticleSystem", "duration": 0.5, "looping": false, "rateOverTime": 0,
///    "bursts": [{"time": 0, "count": 12}], "startLifetime": [0.4, 0.7], "startSpeed": [1, 2.5],
///    "startSize": [0.15, 0.3], "startColor": [0.8, 0.7, 0.5, 1], "gravity": 2,
///    "shape": "Hemisphere", "radius": 0.2, "sizeOverLife": [1, 1.4], "colorOverLife": [[1,1,1,1],
///    [1,1,1,0]]}
///
/// Timing: a play lasts `duration` seconds of scaled time (real time with `useUnscaledTime`); bursts fire
/// at their time within it, and `rateOverTime` particles are emitted per second. A looping system
/// starts over at the end of each cycle, bursts included; a system that does not loop stops emitting
/// and is alive until its last particle dies. Randomness comes from a generator of the system's own,
/// seeded from the run's seed, so effects never change what the game's generator draws.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/render/enabled_list.h"

namespace furrow {

class ParticleSystem : public Component {
  FURROW_COMPONENT(ParticleSystem)
 public:
  /// `count` particles at `time` seconds into each cycle.
  struct Burst {
    /// Seconds into the cycle; particles emitted, 0 to kMaxParticles.
    float time = 0.f;
    int count = 10;
    void visitFields(FieldVisitor& v);
  };
  /// Local: particles move with the emitter ("Local"). World: once emitted they stay where they are
  /// in the world ("World").
  enum class SimulationSpace { Local, World };
  /// Where particles start and which way they fly, in the emitter's local space:
  enum class EmitterShape {
    Point,       ///< from the origin, every direction
    Sphere,      ///< inside a sphere of `radius`, outwards
    Hemisphere,  ///< inside the upper half (+Y) of a sphere of `radius`, outwards
    Cone,        ///< from a disc of `radius` in XZ, within `coneAngle` of +Y
    Circle,      ///< on a circle of `radius` in XZ, outwards along the ground
  };
  /// How a particle is drawn.
  enum class ParticleLook { Soft, Disc, Ring };

  /// One live particle. Position and velocity are in the simulation space.
  struct Particle {
    Vec3 position{0.f};
    /// Units per second.
    Vec3 velocity{0.f};
    /// Seconds since birth, and how long it lives.
    float age = 0.f;
    float lifetime = 1.f;
    /// Diameter and colour at birth (over-life keys multiply them).
    float startSize = 1.f;
    Color startColor{1.f};
  };

  /// An effect holds at most 10000 live particles (each one is simulated and drawn every frame; our
  /// busiest holds 48), and emits at most that many per second or per burst.
  static constexpr int kMaxParticles = 10000;
  /// A cycle lasts at most a minute, and so does a particle: an effect is a moment, not a scene.
  static constexpr float kMaxSeconds = 60.f;

  // --- main settings ---
  /// Length of one cycle in seconds, 0 to kMaxSeconds.
  float duration = 1.f;
  /// Starts over at the end of each cycle (until stop()).
  bool looping = true;
  /// Plays whenever the component becomes enabled.
  bool playOnAwake = true;
  /// Ranges [min, max] drawn uniformly per particle: lifetime in seconds, speed in units per second,
  /// size (diameter) in world units. Set both ends for a constant: `startSize = Vec2(radius)`. A
  /// lifetime is at most kMaxSeconds.
  Vec2 startLifetime{1.f, 1.f};
  Vec2 startSpeed{1.f, 2.f};
  Vec2 startSize{0.2f, 0.2f};
  /// Colour and opacity at birth.
  Color startColor{1.f, 1.f, 1.f, 1.f};
  /// Downward acceleration in units per second squared (world -Y).
  float gravity = 0.f;
  /// Named "Local" or "World" in content.
  SimulationSpace simulationSpace = SimulationSpace::Local;
  /// Emission stops while this many particles are alive; 0 to kMaxParticles.
  int maxParticles = 200;
  /// Runs in real time (effects shown while the game is paused).
  bool useUnscaledTime = false;

  // --- emission ---
  /// Particles per second while playing; 0 to kMaxParticles.
  float rateOverTime = 10.f;
  /// Bursts of each cycle.
  std::vector<Burst> bursts;

  // --- shape ---
  /// Named "Point", "Sphere", "Hemisphere", "Cone" or "Circle".
  EmitterShape shape = EmitterShape::Cone;
  /// Size of the Sphere, Hemisphere, Cone's disc or Circle.
  float radius = 0.f;
  /// Half-angle of the Cone in degrees.
  float coneAngle = 25.f;

  // --- over life (evenly spaced keys from birth to death, linearly blended; empty: constant) ---
  /// Multipliers of the start size.
  std::vector<float> sizeOverLife;
  /// Multipliers of the start colour (fade out with a last key of alpha 0).
  std::vector<Color> colorOverLife;

  // --- look ---
  /// Named "Soft", "Disc" or "Ring".
  ParticleLook look = ParticleLook::Soft;
  /// Lies flat on the ground (world XZ) instead of facing the camera: splash rings.
  bool flat = false;

  // --- control ---
  /// Starts a cycle from time 0; does nothing while already emitting. Existing particles stay.
  void play();
  /// Stops emitting; live particles finish their lives unless `clearParticles`.
  void stop(bool clearParticles = false);
  /// Removes every live particle.
  void clear();
  /// Emits `count` particles at once, playing or not.
  void emit(int count);
  /// True while emitting or while any particle is alive ("has not finished playing").
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  /// True while a cycle is running (always, once played, for a looping system until stop()).
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return int(particles_.size()); }
  /// Seconds into the current cycle.
  float time() const { return cycleTime_; }
  const std::vector<Particle>& particles() const { return particles_; }

  /// Where a particle is in the world, how big (diameter) and what colour it is now.
  Vec3 worldPosition(const Particle& p) const;
  float currentSize(const Particle& p) const;
  Color currentColor(const Particle& p) const;

  /// Advances the simulation by `dt` seconds (the frame hook does this; tests may too).
  void simulate(float dt);

  /// The enabled systems of every engine (for the renderer).
  static EnabledList<ParticleSystem>& enabledList();

  static void declareOperations(OperationList<ParticleSystem>& ops);
  ~ParticleSystem() override;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override;

 private:
  template <class>
  friend class EnabledList;
  void Play() { play(); }
  void Stop() { stop(); }
  /// Where the emitter stands (world space only).
  struct Placement {
    Mat4 toWorld{1.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
  };
  void spawn(const Placement& at);
  void emitOverInterval(float from, float to);

  EnabledSlot enabledSlot_;
  std::string problems_;
  std::vector<Particle> particles_;
  Random random_;
  bool emitting_ = false;
  float cycleTime_ = 0.f;
  float emissionCarry_ = 0.f;
};

}  // namespace furrow
