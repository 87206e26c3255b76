# The end-of-run screen.
target_sources(furrow_game PRIVATE run/end_screen_script.cpp)
