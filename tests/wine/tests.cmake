# End-to-end tests of the Windows programs under Wine, and checks of the
# programs as files. They need the Windows builds, whose folders
# scripts/build-all passes in ZEMA_WINDOWS_BUILD (x86_64, run under Wine) and
# ZEMA_WINDOWS32_BUILD (i686, checked as files only).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND AND (ZEMA_WINDOWS_BUILD OR ZEMA_WINDOWS32_BUILD))
  set(WINE_TESTS ${CMAKE_CURRENT_LIST_DIR})
  # The engine program exists once its entry point does.
  set(WINE_ENGINE_FLAG)
  if(EXISTS ${CMAKE_SOURCE_DIR}/engine/shell/WinMain.cpp)
    set(WINE_ENGINE_FLAG --engine)
  endif()
  foreach(target x86_64 i686)
    if(target STREQUAL x86_64)
      set(build ${ZEMA_WINDOWS_BUILD})
    else()
      set(build ${ZEMA_WINDOWS32_BUILD})
    endif()
    if(build)
      add_test(NAME wine.binaries.${target}
        COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/check-binaries --prefix ${target}-w64-mingw32 ${build}
                ${WINE_ENGINE_FLAG})
      set_tests_properties(wine.binaries.${target} PROPERTIES LABELS wine)
    endif()
  endforeach()

  if(ZEMA_WINDOWS_BUILD)
    # One prefix template per test run, copied by every scenario.
    set(WINE_WORK ${CMAKE_BINARY_DIR}/wine-work)
    add_test(NAME wine.prefix-template
      COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/run-scenarios --work ${WINE_WORK} --template)
    set_tests_properties(wine.prefix-template PROPERTIES FIXTURES_SETUP wine_prefix LABELS wine TIMEOUT 180)

    execute_process(COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/run-scenarios --list
      OUTPUT_VARIABLE WINE_SCENARIOS OUTPUT_STRIP_TRAILING_WHITESPACE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WINE_TESTS}/scenarios.py)
    string(REPLACE "\n" ";" WINE_SCENARIOS "${WINE_SCENARIOS}")
    foreach(name ${WINE_SCENARIOS})
      add_test(NAME wine.${name}
        COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/run-scenarios --windows-build ${ZEMA_WINDOWS_BUILD}
                --work ${WINE_WORK} --update-media $<TARGET_FILE:update-media> ${name})
      set_tests_properties(wine.${name} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine
        SKIP_RETURN_CODE 77 TIMEOUT 180)
    endforeach()
  endif()
endif()

# An update whose engine is killed at many points of its run, each time run
# again to the end. It takes the Windows build to test as its parameter.
if(Python3_FOUND AND ZEMA_WINDOWS_BUILD)
  add_test(NAME wine.x86_64.killed_midway
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/kill-midway --windows-build ${ZEMA_WINDOWS_BUILD}
            --work ${CMAKE_BINARY_DIR}/wine-work --update-media $<TARGET_FILE:update-media>)
  set_tests_properties(wine.x86_64.killed_midway PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine
    SKIP_RETURN_CODE 77 TIMEOUT 900)
endif()
