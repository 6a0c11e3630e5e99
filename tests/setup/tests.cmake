# The machine's set-up: scripts/install-deps --tool would install nothing
# here, and its list holds the packages of what the tool runs. Label: setup.
add_test(NAME setup.install-deps-tool
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-tool-deps ${CMAKE_SOURCE_DIR})
set_tests_properties(setup.install-deps-tool PROPERTIES LABELS setup TIMEOUT 120)
