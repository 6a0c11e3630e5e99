# The allocation sweep: a test program of its own, since it puts its own
# operator new in place for everything it runs. Label: scenario.
add_executable(allocation_tests
  ${CMAKE_CURRENT_LIST_DIR}/AllocationSweepTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CountingNew.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scenario/SampleUpdate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/TestFolder.cpp)
target_link_libraries(allocation_tests PRIVATE engine_core GTest::gtest GTest::gtest_main)
target_include_directories(allocation_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(allocation_tests PRIVATE ZEMA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(allocation_tests PROPERTIES LABELS scenario DISCOVERY_TIMEOUT 60)
