# The engine's resources compiled natively with windres (when it is there),
# so that a unit test checks what the Windows programs will hold.
find_program(ZEMA_WINDRES NAMES x86_64-w64-mingw32-windres i686-w64-mingw32-windres windres)
if(ZEMA_WINDRES)
  set(ZEMA_ENGINE_RES ${CMAKE_BINARY_DIR}/resources/Brevant.res)
  set(ZEMA_ENGINE_RESOURCES ${CMAKE_SOURCE_DIR}/engine/resources)
  add_custom_command(
    OUTPUT ${ZEMA_ENGINE_RES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
    COMMAND ${ZEMA_WINDRES} -I ${ZEMA_ENGINE_RESOURCES} -i ${ZEMA_ENGINE_RESOURCES}/Brevant.rc
            -O res -o ${ZEMA_ENGINE_RES}
    DEPENDS ${ZEMA_ENGINE_RESOURCES}/Brevant.rc ${ZEMA_ENGINE_RESOURCES}/resource.h
            ${ZEMA_ENGINE_RESOURCES}/engine.ico
    WORKING_DIRECTORY ${ZEMA_ENGINE_RESOURCES}
    VERBATIM)
  add_custom_target(engine_resources ALL DEPENDS ${ZEMA_ENGINE_RES})
  add_dependencies(engine_tests engine_resources)
endif()
