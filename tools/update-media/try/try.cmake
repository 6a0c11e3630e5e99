# update-media try runs try.py over the Wine helpers of the tests with the
# Windows-side driver of the tests: found in the source tree and the Windows
# builds, or installed under share/zema-update/try beside the tool's bin.
if(NOT ZEMA_WINDOWS)
  foreach(target x86_64 i686)
    if(target STREQUAL x86_64)
      set(build ${ZEMA_WINDOWS_BUILD})
    else()
      set(build ${ZEMA_WINDOWS32_BUILD})
    endif()
    if(NOT build)
      set(build ${CMAKE_SOURCE_DIR}/build/mingw-${target})
    endif()
    set(TRY_DRIVER_${target} ${build}/tests/wine/driver/wine-driver.exe)
  endforeach()
  target_compile_definitions(update_media_core PRIVATE
    UPDATE_MEDIA_TRY_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/try/try.py"
    UPDATE_MEDIA_DRIVER_X86_64="${TRY_DRIVER_x86_64}"
    UPDATE_MEDIA_DRIVER_I686="${TRY_DRIVER_i686}")

  set(TRY_SHARE ${UPDATE_MEDIA_SHARE}/try)
  install(PROGRAMS ${CMAKE_CURRENT_SOURCE_DIR}/try/try.py DESTINATION ${TRY_SHARE})
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/try/trialset.py ${CMAKE_CURRENT_SOURCE_DIR}/try/report.py
    DESTINATION ${TRY_SHARE})
  install(FILES ${CMAKE_SOURCE_DIR}/tests/wine/winelab.py ${CMAKE_SOURCE_DIR}/tests/wine/media.py
    DESTINATION ${TRY_SHARE})
  install(PROGRAMS ${TRY_DRIVER_x86_64} DESTINATION ${TRY_SHARE} RENAME wine-driver-x86_64.exe OPTIONAL)
  install(PROGRAMS ${TRY_DRIVER_i686} DESTINATION ${TRY_SHARE} RENAME wine-driver-i686.exe OPTIONAL)
endif()
