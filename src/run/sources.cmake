# The run flow: the stage sequencer and its companions.
target_sources(furrow_game PRIVATE
  run/camera_script.cpp
  run/level_progressor.cpp
  run/level_script.cpp
  run/level_transition_script.cpp
  run/run_components.cpp
  run/room_canvas.cpp
  run/end_screen_script.cpp
  run/tutorial_collider.cpp
)
