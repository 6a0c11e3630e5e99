# The parts of update-media try that need no Wine: the info file read as the
# engine reads it, the install folder, the judgement of completion and of
# the installed files, the prefix template's stamp, the ending of the
# trial's processes, and the exit status when the trial cannot start (Xvfb,
# the locale, wineboot, regedit made to fail); and what the trial says the
# update changed on drive C, with the files of --installed and their links.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME trial.parts
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check-trial-parts $<TARGET_FILE:update-media>)
  set_tests_properties(trial.parts PROPERTIES LABELS unit TIMEOUT 120)
  add_test(NAME trial.changes COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check-trial-changes)
  set_tests_properties(trial.changes PROPERTIES LABELS unit TIMEOUT 60)
endif()
