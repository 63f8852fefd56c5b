# The decimal separator is a matter of texts: it is read where a text enters
# and used where a text leaves. In the core only the headers below name it;
# any other core header that names it (a parameter, a member, a comment
# about it) fails this check.
#   cmake -DSOURCE_DIR=... -P separator_check.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/layout.cmake)
set(allowed
    # The number reader and writer.
    numberreader.h numberformat.h
    # The sheet's conversion: the sheet's texts, their numbers, the sheet
    # that recalculates, the law's texts and the presets that write texts.
    sheet.h sheetnumbers.h recalculatingsheet.h frictionlaw.h presets.h)
set(findings "")
foreach(folder ${welkor_folders_core})
    file(GLOB headers "${SOURCE_DIR}/${folder}/*.h")
    foreach(header ${headers})
        get_filename_component(name "${header}" NAME)
        if(name IN_LIST allowed)
            continue()
        endif()
        file(STRINGS "${header}" lines REGEX "[Ss]eparator")
        if(lines)
            file(RELATIVE_PATH shown "${SOURCE_DIR}" "${header}")
            list(GET lines 0 first)
            string(STRIP "${first}" first)
            string(APPEND findings "  ${shown}: ${first}\n")
        endif()
    endforeach()
endforeach()
if(findings)
    message(FATAL_ERROR "Core headers that name the decimal separator:\n${findings}")
endif()
message(STATUS "No other core header names the decimal separator")
