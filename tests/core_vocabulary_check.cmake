# The numeric core names no control of the window: no design name of a
# widget (Edit1, Button33, ProgressBar1 ...), no control class (TProgressBar,
# QLineEdit ...), no caption of the window's buttons. The window adapts the
# core's values and events to its widgets; a core file that names one is
# shaped like the window it first served.
#   cmake -DSOURCE_DIR=... -P core_vocabulary_check.cmake
# checks every folder of the layer core/ (see layout.cmake).
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/layout.cmake)
set(pattern
    "(Edit|Label|Button|Panel|ProgressBar|CGauge|ComboBox|CheckBox|Memo|TabControl|Form|Timer|Image)[0-9]+|TProgressBar|TCGauge|TForm|Q[A-Z][A-Za-z]*(Edit|Label|Button|Bar|Box|Widget)|W toku")
set(findings "")
foreach(folder ${welkor_folders_core})
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp"
         "${SOURCE_DIR}/${folder}/*.in")
    foreach(file ${files})
        file(STRINGS "${file}" lines REGEX "${pattern}")
        foreach(line ${lines})
            string(REGEX MATCH "${pattern}" name "${line}")
            file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
            string(APPEND findings "  ${shown}: ${name}: ${line}\n")
        endforeach()
    endforeach()
endforeach()
if(findings)
    message(FATAL_ERROR "The core names controls of the window:\n${findings}")
endif()
