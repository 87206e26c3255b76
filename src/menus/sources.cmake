# The menu scene's navigation: the bottom bar and its pages, the pop-ups, the fill bars.
target_sources(furrow_game PRIVATE
  menus/bottom_bar.cpp
  menus/island_enlarge.cpp
  menus/island_select.cpp
  menus/main_menu_bar_script.cpp
  menus/main_menu_pop_up.cpp
  menus/menu_components.cpp
  menus/scroll_rect_ex.cpp
  menus/second_scroll_rect.cpp
)
