# Renders the artwork into WORK_DIR with GENERATOR and compares every file
# with the one committed in SOURCE_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${GENERATOR} ${WORK_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the drawing program failed: ${result}")
endif()
foreach(name splash.bmp welkor.ico welkor.png)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${name}
                            ${SOURCE_DIR}/${name} RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${name} differs from what its drawing renders; "
                            "render it again with: cmake --build build --target welkor_artwork")
    endif()
endforeach()
