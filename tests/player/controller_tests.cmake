# The farmhand's controller, vitals and coins, in small battle worlds built from the real templates.
include(GoogleTest)

add_executable(furrow_player_tests
  ${CMAKE_CURRENT_LIST_DIR}/controller_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vitals_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coin_test.cpp
)
target_include_directories(furrow_player_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(furrow_player_tests PRIVATE furrow_app GTest::gtest_main GTest::gmock)
target_compile_definitions(furrow_player_tests PRIVATE FURROW_TEST_ASSETS="${FURROW_ASSET_DIR}")
gtest_discover_tests(furrow_player_tests DISCOVERY_TIMEOUT 60)
