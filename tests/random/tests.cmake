# Random sets: seeded random manifests built by update-media build and
# judged; each set that build writes must apply when the engine runs it
# natively against the stand-in. One ctest test a seed (label random).
# The same generator drives a few trials under Wine (label wine)
# and scripts/fuzz sets.
file(GLOB RANDOM_SET_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(random_sets ${RANDOM_SET_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/../support/TestFolder.cpp)
target_link_libraries(random_sets PRIVATE engine_core GTest::gtest GTest::gtest_main)
target_include_directories(random_sets PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(random_sets PRIVATE ZEMA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" UPDATE_MEDIA="$<TARGET_FILE:update-media>"
  RANDOM_SETS_PROGRAM="$<TARGET_FILE:random_sets>")
add_dependencies(random_sets update-media)
gtest_discover_tests(random_sets PROPERTIES LABELS random TIMEOUT 300 DISCOVERY_TIMEOUT 60)
