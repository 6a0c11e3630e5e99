# End-to-end tests of the Windows programs under Wine, and checks of the
# programs as files. They need the Windows builds, whose folders
# scripts/build-all passes in ZEMA_WINDOWS32_BUILD (i686, what ships) and
# ZEMA_WINDOWS_BUILD (x86_64). Every scenario runs for both, in one
# 64-bit prefix template that also holds the 32-bit side; the scenarios are
# independent of each other and may run in parallel (ctest -j).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND AND (ZEMA_WINDOWS_BUILD OR ZEMA_WINDOWS32_BUILD))
  set(WINE_TESTS ${CMAKE_CURRENT_LIST_DIR})
  # The engine program exists once its entry point does.
  set(WINE_ENGINE_FLAG)
  if(EXISTS ${CMAKE_SOURCE_DIR}/engine/shell/WinMain.cpp)
    set(WINE_ENGINE_FLAG --engine)
  endif()

  # One prefix template per test run, copied by every scenario.
  set(WINE_WORK ${CMAKE_BINARY_DIR}/wine-work)
  add_test(NAME wine.prefix-template
    COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/run-scenarios --work ${WINE_WORK} --template)
  set_tests_properties(wine.prefix-template PROPERTIES FIXTURES_SETUP wine_prefix LABELS wine TIMEOUT 300)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WINE_TESTS}/scenarios.py)

  foreach(target i686 x86_64)
    zema_windows_build(${target} build)
    if(NOT build)
      continue()
    endif()
    add_test(NAME wine.binaries.${target}
      COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/check-binaries --prefix ${target}-w64-mingw32 ${build}
              ${WINE_ENGINE_FLAG})
    set_tests_properties(wine.binaries.${target} PROPERTIES LABELS wine)

    execute_process(COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/run-scenarios --list --target ${target}
      OUTPUT_VARIABLE scenarios OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" scenarios "${scenarios}")
    foreach(name ${scenarios})
      add_test(NAME wine.${target}.${name}
        COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/run-scenarios --windows-build ${build} --target ${target}
                --work ${WINE_WORK} --update-media $<TARGET_FILE:update-media> ${name})
      set_tests_properties(wine.${target}.${name} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine
        SKIP_RETURN_CODE 77 TIMEOUT 300)
    endforeach()

    # update-media try on a small set of this build's programs: completed,
    # stopped by an error, answered from a file, read from floppy images.
    add_test(NAME wine.try.${target}
      COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/check-try --update-media $<TARGET_FILE:update-media>
              --windows-build ${build} --work ${WINE_WORK})
    set_tests_properties(wine.try.${target} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine
      SKIP_RETURN_CODE 77 TIMEOUT 400 COST 500)

    # The maker's guide's walk from two releases to a trial, run as written
    # with the programs that ship.
    if(target STREQUAL "i686")
      add_test(NAME wine.guide-walk.i686
        COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/check-walk --guide ${CMAKE_SOURCE_DIR}/docs/makers-guide.md
                --source ${CMAKE_SOURCE_DIR} --update-media $<TARGET_FILE:update-media> --work ${WINE_WORK})
      set_tests_properties(wine.guide-walk.i686 PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine
        SKIP_RETURN_CODE 77 TIMEOUT 300 COST 200)
    endif()

    # An update whose engine is killed at many points of its run, each time
    # run again to the end.
    # The boxes are answered by the 64-bit driver where there is one: the
    # engine under test is the target's, and the 32-bit one, emulated, needs
    # the time the emulated driver would take.
    zema_windows_build(x86_64 driver_build)
    set(kill_driver)
    if(driver_build)
      set(kill_driver --driver ${driver_build}/tools/update-media/try/driver/wine-driver.exe)
    endif()
    add_test(NAME wine.${target}.killed_midway
      COMMAND ${Python3_EXECUTABLE} ${WINE_TESTS}/kill-midway --windows-build ${build}
              --work ${WINE_WORK} --update-media $<TARGET_FILE:update-media> ${kill_driver})
    # The longest tests start first.
    set_tests_properties(wine.${target}.killed_midway PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine
      SKIP_RETURN_CODE 77 TIMEOUT 1800 COST 1000)
  endforeach()
endif()
