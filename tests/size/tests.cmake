# The shipped programs as files on a disk: stripped, and the i686 programs,
# which users get on a floppy, within their budgets of bytes. Label: size.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  if(ZEMA_WINDOWS32_BUILD)
    add_test(NAME size.i686
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check-sizes ${ZEMA_WINDOWS32_BUILD} --machine i686
              --launcher 24576 --engine 98304)
    set_tests_properties(size.i686 PROPERTIES LABELS size)
  endif()
  if(ZEMA_WINDOWS_BUILD)
    add_test(NAME size.x86_64
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check-sizes ${ZEMA_WINDOWS_BUILD} --machine x86_64)
    set_tests_properties(size.x86_64 PROPERTIES LABELS size)
  endif()
endif()
