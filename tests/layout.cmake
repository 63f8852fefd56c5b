# The layers of the tree, found on disk rather than listed by hand: the
# top-level CMakeLists.txt adds them in order (core, texts, io, programs), and
# each layer's folders are its subfolders that hold sources.
#   include(layout.cmake) with SOURCE_DIR set gives
#   welkor_layers            the layers from the bottom up;
#   welkor_folders_<layer>   its folders, relative to SOURCE_DIR;
#   welkor_source_folders    every folder of the tree that holds sources.
file(STRINGS "${SOURCE_DIR}/CMakeLists.txt" added REGEX "^ *add_subdirectory\\(")
set(welkor_layers "")
set(welkor_source_folders "")
foreach(line ${added})
    string(REGEX REPLACE "^ *add_subdirectory\\(([^) ]+)\\).*" "\\1" top "${line}")
    file(GLOB children LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${top}/*")
    set(folders "")
    set(built_alone TRUE)
    foreach(child ${children})
        file(GLOB sources "${SOURCE_DIR}/${child}/*.h" "${SOURCE_DIR}/${child}/*.cpp")
        if(IS_DIRECTORY "${SOURCE_DIR}/${child}" AND sources)
            list(APPEND folders "${child}")
            if(NOT EXISTS "${SOURCE_DIR}/${child}/CMakeLists.txt")
                set(built_alone FALSE)
            endif()
        endif()
    endforeach()
    file(GLOB own "${SOURCE_DIR}/${top}/*.h" "${SOURCE_DIR}/${top}/*.cpp")
    if(folders AND built_alone AND NOT own)
        # A folder with no sources of its own whose folders are each built by
        # their own CMakeLists.txt is a layer.
        list(APPEND welkor_layers "${top}")
        set(welkor_folders_${top} ${folders})
        list(APPEND welkor_source_folders ${folders})
    elseif(own)
        list(APPEND welkor_source_folders "${top}")
    endif()
endforeach()
if(NOT "core" IN_LIST welkor_layers)
    message(FATAL_ERROR "No layer core/ found in ${SOURCE_DIR}/CMakeLists.txt")
endif()
