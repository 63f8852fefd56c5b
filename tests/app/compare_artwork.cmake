# Renders pictures into WORK_DIR with GENERATOR and compares each of NAMES
# with the one committed in SOURCE_DIR; REMAKE says how to render them again.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${GENERATOR} ${WORK_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the drawing program failed: ${result}")
endif()
foreach(name ${NAMES})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${name}
                            ${SOURCE_DIR}/${name} RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${name} differs from what its drawing renders; "
                            "render it again with: ${REMAKE}")
    endif()
endforeach()
