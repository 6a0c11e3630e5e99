# update-media try: try.py and its helpers run a set under Wine; the
# Windows-side driver (driver/) answers the boxes. The Windows builds build
# the driver beside the programs; the Linux tool takes it from their folders,
# or, installed, from share/zema-update/try beside its bin.
set(TRY_DRIVER_IN_BUILD tools/update-media/try/driver/wine-driver.exe)
if(ZEMA_WINDOWS)
  add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/try/driver)
else()
  foreach(target x86_64 i686)
    zema_windows_build(${target} build)
    if(NOT build)
      set(build ${CMAKE_SOURCE_DIR}/build/mingw-${target})
    endif()
    set(TRY_DRIVER_${target} ${build}/${TRY_DRIVER_IN_BUILD})
  endforeach()
  target_compile_definitions(update_media_core PRIVATE
    UPDATE_MEDIA_TRY_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/try/try.py"
    UPDATE_MEDIA_DRIVER_X86_64="${TRY_DRIVER_x86_64}"
    UPDATE_MEDIA_DRIVER_I686="${TRY_DRIVER_i686}")

  # Installed: the scripts, the Wine helpers and the driver of the i686
  # build, which drives the programs of both targets (that of the x86_64
  # build too when it was built).
  set(TRY_SHARE ${UPDATE_MEDIA_SHARE}/try)
  file(GLOB TRY_MODULES ${CMAKE_CURRENT_SOURCE_DIR}/try/*.py)
  list(FILTER TRY_MODULES EXCLUDE REGEX "/try\\.py$")
  install(PROGRAMS ${CMAKE_CURRENT_SOURCE_DIR}/try/try.py DESTINATION ${TRY_SHARE})
  install(FILES ${TRY_MODULES} ${CMAKE_SOURCE_DIR}/tests/wine/winelab.py ${CMAKE_SOURCE_DIR}/tests/wine/media.py
    DESTINATION ${TRY_SHARE})
  install(CODE "
    if(NOT EXISTS \"${TRY_DRIVER_i686}\")
      message(FATAL_ERROR \"${TRY_DRIVER_i686} is missing: build it with the Windows programs (cmake --build build/mingw-i686 --target Corvell Brevant wine-driver)\")
    endif()")
  install(PROGRAMS ${TRY_DRIVER_i686} DESTINATION ${TRY_SHARE} RENAME wine-driver-i686.exe)
  install(PROGRAMS ${TRY_DRIVER_x86_64} DESTINATION ${TRY_SHARE} RENAME wine-driver-x86_64.exe OPTIONAL)
endif()
