# The game folders' libraries and their order (src/game_layers.txt, lowest first).
file(STRINGS ${CMAKE_SOURCE_DIR}/src/game_layers.txt FURROW_GAME_LAYERS REGEX "^[a-z_]+$")
# An edit of the order (a new folder) configures again at the next build.
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/game_layers.txt)

# furrow_game_library(<folder> SOURCES <files...> [DEPENDS <folders...>])
# Builds furrow_<folder> from the folder's sources, linked to the platform and to the game folders it
# names, each of which must sit below it in the order: a lower folder never links a higher one.
function(furrow_game_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  list(FIND FURROW_GAME_LAYERS ${folder} self)
  if(self LESS 0)
    message(FATAL_ERROR "src/${folder} is not in src/game_layers.txt")
  endif()
  set(libs)
  foreach(dep IN LISTS arg_DEPENDS)
    list(FIND FURROW_GAME_LAYERS ${dep} at)
    if(at LESS 0 OR NOT at LESS self)
      message(FATAL_ERROR "furrow_${folder} may not link furrow_${dep}: in src/game_layers.txt "
                          "${dep} is not below ${folder}")
    endif()
    list(APPEND libs furrow_${dep})
  endforeach()
  add_library(furrow_${folder} STATIC ${arg_SOURCES})
  target_include_directories(furrow_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(furrow_${folder} PUBLIC furrow_platform furrow_audio furrow_ui furrow_services ${libs})
endfunction()
