# The in-run abilities, the choice screen, the pause menu, the shields and the projectile.
add_executable(furrow_ability_tests
  ${CMAKE_CURRENT_LIST_DIR}/abilities_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bullet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause_menu_test.cpp
)
target_include_directories(furrow_ability_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
  ${PROJECT_SOURCE_DIR})
target_link_libraries(furrow_ability_tests PRIVATE furrow_app GTest::gtest_main GTest::gmock)
target_compile_definitions(furrow_ability_tests PRIVATE FURROW_TEST_ASSETS="${FURROW_ASSET_DIR}")
gtest_discover_tests(furrow_ability_tests DISCOVERY_TIMEOUT 60)
