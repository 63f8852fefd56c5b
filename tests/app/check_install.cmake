# Installs the build into PREFIX and checks what a Linux desktop needs.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(program ${PREFIX}/bin/welkor)
set(entry ${PREFIX}/share/applications/welkor.desktop)
set(icon ${PREFIX}/share/icons/hicolor/32x32/apps/welkor.png)
foreach(path ${program} ${entry} ${icon})
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
# The installed program runs on its own; without a display it only says how
# to start it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=QT_QPA_PLATFORM ${program}
                ERROR_VARIABLE advice RESULT_VARIABLE result)
if(NOT advice MATCHES "xvfb-run")
    message(FATAL_ERROR "the installed program does not run: ${result} ${advice}")
endif()
file(STRINGS ${entry} lines)
foreach(expected "[Desktop Entry]" "Type=Application" "Name=Welkor" "Exec=welkor" "Icon=welkor")
    list(FIND lines "${expected}" found)
    if(found LESS 0)
        message(FATAL_ERROR "the menu entry lacks the line ${expected}")
    endif()
endforeach()
# The entry says what the window computes: the braking ratio N/Q, not a
# brake weight percentage.
file(STRINGS ${entry} comment REGEX "^Comment=" ENCODING UTF-8)
if(NOT comment MATCHES "N/Q" OR comment MATCHES "masy hamującej")
    message(FATAL_ERROR "the menu entry's description is wrong: ${comment}")
endif()
