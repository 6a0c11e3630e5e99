# Random sets: seeded random manifests built by update-media build and
# judged; each set that build writes must apply when the engine runs it
# natively against the stand-in; and seeded release pairs, whose manifest
# update-media diff writes. One ctest test a seed (label random).
# The same generator drives a few trials under Wine (label wine)
# and scripts/fuzz sets.
file(GLOB RANDOM_SET_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(random_sets ${RANDOM_SET_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/../support/TestFolder.cpp)
target_link_libraries(random_sets PRIVATE engine_core GTest::gtest GTest::gtest_main)
target_include_directories(random_sets PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(random_sets PRIVATE ZEMA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" UPDATE_MEDIA="$<TARGET_FILE:update-media>"
  RANDOM_SETS_PROGRAM="$<TARGET_FILE:random_sets>")
# The sanitizer build runs half the seeds: its tool and engine run four times slower.
# Release pairs (update-media diff, then build and the engine) likewise.
if(ZEMA_SANITIZE)
  target_compile_definitions(random_sets PRIVATE RANDOM_SETS_DEFAULT="1-18" RANDOM_PAIRS_DEFAULT="1-6")
else()
  target_compile_definitions(random_sets PRIVATE RANDOM_SETS_DEFAULT="1-36" RANDOM_PAIRS_DEFAULT="1-12")
endif()
add_dependencies(random_sets update-media)
gtest_discover_tests(random_sets PROPERTIES LABELS random TIMEOUT 300 DISCOVERY_TIMEOUT 60)

# update-media try under Wine on a few random sets, for each Windows build.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND AND (ZEMA_WINDOWS_BUILD OR ZEMA_WINDOWS32_BUILD))
  foreach(target i686 x86_64)
    zema_windows_build(${target} build)
    if(NOT build)
      continue()
    endif()
    add_test(NAME wine.try-random.${target} COMMAND random_sets --gtest_filter=Seed/RandomTrials.*)
    set_tests_properties(wine.try-random.${target} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine TIMEOUT 600 COST 400
      ENVIRONMENT "RANDOM_TRIAL_PROGRAMS=${build};RANDOM_TRIAL_LAB=${CMAKE_BINARY_DIR}/wine-work")
  endforeach()
endif()
