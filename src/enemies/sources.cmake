# The enemies: health, damage and death, and the behaviour of each kind.
target_sources(furrow_game PRIVATE
  enemies/enemy_health_script.cpp
  enemies/enemy_chase.cpp
  enemies/enemy_animation.cpp
  enemies/enemy_effects.cpp
  enemies/hit_flash.cpp
  enemies/lunge_telegraph.cpp
  enemies/enemy_components.cpp
)
