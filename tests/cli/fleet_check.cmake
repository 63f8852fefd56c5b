# A fleet of generated vehicle files through welkor-cli: the fleet's output
# equals, vehicle by vehicle, the single runs of the same files, and is byte
# for byte the same with --jobs 2 as with --jobs 1. One file in the middle
# is broken: its message goes to standard error and into its JSON entry, the
# others are still computed, and the exit status is 1. Each vehicle is named
# by the path of its file as given, so that two depots' files of one name
# stay apart.
#
#   -DPROGRAM=path  the installed welkor-cli
#   -DWORK=dir      a scratch folder

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

# Vehicles that differ in mass, bearings and R mode, written by the tool.
set(files "")
foreach(i RANGE 1 7)
    math(EXPR mass "30 + 9 * ${i}")
    set(extra "")
    if(i EQUAL 3)
        set(extra --bearings plain --r-mode on)
    endif()
    set(file "${WORK}/wagon${i}.json")
    execute_process(COMMAND "${PROGRAM}" static --mass "${mass},5" ${extra} --write-sheet "${file}"
        RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT (status EQUAL 0))
        fault("writing wagon${i}.json: exit ${status}")
    endif()
    list(APPEND files "${file}")
endforeach()
# A broken file in the middle of the fleet.
file(WRITE "${WORK}/broken.json" "{\"format\": \"welkor-vehicle\"")
list(INSERT files 3 "${WORK}/broken.json")

set(sheets "")
foreach(file ${files})
    list(APPEND sheets --sheet "${file}")
endforeach()

foreach(format csv json text)
    foreach(jobs 1 2)
        execute_process(COMMAND "${PROGRAM}" test --sweep --speed 40 ${sheets} --jobs ${jobs}
                                --format ${format}
            RESULT_VARIABLE status_${jobs} OUTPUT_VARIABLE out_${jobs} ERROR_VARIABLE err_${jobs})
        if(NOT (status_${jobs} EQUAL 1))
            fault("${format} --jobs ${jobs}: exit ${status_${jobs}}, expected 1")
        endif()
        string(FIND "${err_${jobs}}" "broken.json" at)
        if(NOT (NOT at EQUAL -1))
            fault("${format} --jobs ${jobs}: no message about broken.json")
        endif()
    endforeach()
    if(NOT (out_1 STREQUAL out_2))
        fault("${format}: --jobs 2 output differs from --jobs 1")
    endif()
    set(fleet_${format} "${out_1}")
endforeach()

string(FIND "${fleet_json}" "\"vehicle\": \"${WORK}/broken.json\"" at)
if(NOT (NOT at EQUAL -1))
    fault("json: no entry for broken.json")
endif()

# Each vehicle's CSV rows in the fleet are its single run's rows with the
# vehicle's path in front.
foreach(file ${files})
    get_filename_component(name "${file}" NAME)
    if(name STREQUAL "broken.json")
        continue()
    endif()
    execute_process(COMMAND "${PROGRAM}" test --sweep --speed 40 --sheet "${file}" --format csv
        RESULT_VARIABLE status OUTPUT_VARIABLE single)
    if(NOT (status EQUAL 0))
        fault("${name} alone: exit ${status}")
    endif()
    string(REGEX REPLACE "^[^\n]*\n" "" rows "${single}")  # drop the header
    string(REGEX REPLACE "([^\n]+)\n" "${file},\\1\n" rows "${rows}")
    string(FIND "${fleet_csv}" "${rows}" at)
    if(NOT (NOT at EQUAL -1))
        fault("${name}: its fleet rows differ from its single run")
    endif()
    execute_process(COMMAND "${PROGRAM}" test --sweep --speed 40 --sheet "${file}"
        OUTPUT_VARIABLE single_text)
    string(FIND "${fleet_text}" "== ${file} ==\n${single_text}" at)
    if(NOT (NOT at EQUAL -1))
        fault("${name}: its fleet text differs from its single run")
    endif()
endforeach()

# Two depots with a file of the same name: the rows tell them apart.
file(MAKE_DIRECTORY "${WORK}/a" "${WORK}/b")
file(COPY_FILE "${WORK}/wagon1.json" "${WORK}/a/x.json")
file(COPY_FILE "${WORK}/wagon2.json" "${WORK}/b/x.json")
execute_process(COMMAND "${PROGRAM}" test --speed 40 --sheet a/x.json --sheet b/x.json --format csv
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "\na/x\\.json,[^\n]*\nb/x\\.json,")
    fault("two files named x.json: exit ${status}, rows not named by their paths:\n${out}${err}")
endif()

end_check("welkor-cli fleet")
