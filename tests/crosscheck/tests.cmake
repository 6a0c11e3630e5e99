# Cross-checks of packed files with Debian's independent tools (mscompress,
# msexpand, 7zz, and libmspack through a small harness). Label: crosscheck.
find_path(MSPACK_INCLUDE_DIR mspack.h)
find_library(MSPACK_LIBRARY mspack)
set(MSPACK_EXPAND "")
if(MSPACK_INCLUDE_DIR AND MSPACK_LIBRARY)
  add_executable(mspack-expand ${CMAKE_CURRENT_LIST_DIR}/mspack-expand.c)
  target_include_directories(mspack-expand PRIVATE ${MSPACK_INCLUDE_DIR})
  target_link_libraries(mspack-expand PRIVATE ${MSPACK_LIBRARY})
  set(MSPACK_EXPAND $<TARGET_FILE:mspack-expand>)
endif()
add_test(NAME crosscheck.packed-files
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/packed-files.sh $<TARGET_FILE:update-media> "${MSPACK_EXPAND}")
# The longest native test: it starts first, beside the others.
set_tests_properties(crosscheck.packed-files PROPERTIES LABELS crosscheck TIMEOUT 900 COST 1000)
