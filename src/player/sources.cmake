# The farmhand in battle: controller, vitals, abilities, projectile.
target_sources(furrow_game PRIVATE
  player/player_script.cpp
  player/player_vitals.cpp
  player/player_abilities.cpp
  player/bullet_script.cpp
  player/cheese_shield_pivot.cpp
  player/player_components.cpp
)
