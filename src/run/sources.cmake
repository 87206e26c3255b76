# The run flow: the stage sequencer and its companions.
target_sources(furrow_game PRIVATE
  run/level_script.cpp
  run/run_components.cpp
)
