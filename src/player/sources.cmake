# The farmhand in battle: controller, vitals, abilities, projectile.
target_sources(furrow_game PRIVATE
  player/player_script.cpp
  player/player_movement.cpp
  player/player_vitals.cpp
  player/ability_table.cpp
  player/player_animation.cpp
  player/player_bullet_rotate.cpp
  player/enemy_target_rotate.cpp
  player/coin_behaviour.cpp
  battle/value_text_script.cpp
  player/invulnerable_blink.cpp
  player/projectile_trail.cpp
  player/player_abilities.cpp
  player/bullet_script.cpp
  player/cheese_shield_pivot.cpp
  player/player_components.cpp
  # Abilities
  player/ability_selection.cpp
  player/ability_slot_creation.cpp
  player/pause_menu.cpp
  player/protect_shield.cpp
  player/cheese_shield.cpp
  player/stun_prefab.cpp
  player/effect_timer.cpp
  player/explosion_bullet.cpp
  # end Abilities
)
