# The report of a vehicle file whose field is as long as the file may hold
# it: a mass of 1 000 000 characters (39 t, written with a great many
# zeros). The report shows it by its first 40 characters and its length,
# finishes in seconds on a few pages, and the file itself keeps it whole.
#
#   -DPROGRAM=path      the installed welkor-cli
#   -DVEHICLES=dir      the vehicle files of the tests
#   -DWORK=dir          a scratch folder

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)
unset(ENV{DISPLAY})
unset(ENV{QT_QPA_PLATFORM})

string(REPEAT "0" 999997 zeros)
set(mass "39.${zeros}")
file(READ "${VEHICLES}/111A.json" vehicle)
string(REPLACE "\"mass\": \"39\"" "\"mass\": \"${mass}\"" vehicle "${vehicle}")
file(WRITE "${WORK}/long.json" "${vehicle}")

string(TIMESTAMP started "%s" UTC)
execute_process(COMMAND "${PROGRAM}" report --sheet long.json --output long.pdf
    WORKING_DIRECTORY "${WORK}" TIMEOUT 120
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(TIMESTAMP ended "%s" UTC)
math(EXPR seconds "${ended} - ${started}")
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    fault("report: exit ${status}: ${err}")
endif()
if(seconds GREATER 30)
    fault("report took ${seconds} s")
endif()

execute_process(COMMAND pdfinfo "${WORK}/long.pdf" OUTPUT_VARIABLE info)
if(NOT info MATCHES "Pages: +[123]\n")
    fault("long.pdf should take a few pages: ${info}")
endif()
# The text as a reader gets it, without the spaces and line breaks (a
# table cell wraps its text, beside the unit; a length is grouped by
# no-break spaces): the text's end cut, its length, and the figures of the
# 39 t it reads.
execute_process(COMMAND pdftotext "${WORK}/long.pdf" - OUTPUT_VARIABLE text)
string(REPLACE " " "" flat "${text}")
string(REGEX REPLACE "[ \n]+" "" flat "${flat}")
foreach(expected "0000…(tekstma1000000znaków)" "39,000" "N/Q:131,9%")
    string(FIND "${flat}" "${expected}" at)
    if(at EQUAL -1)
        fault("long.pdf lacks '${expected}'")
    endif()
endforeach()
string(LENGTH "${flat}" textLength)
if(textLength GREATER 20000)
    fault("long.pdf holds ${textLength} characters of text")
endif()

# The file read is left whole.
file(SIZE "${WORK}/long.json" size)
string(LENGTH "${vehicle}" written)
if(NOT size EQUAL written)
    fault("long.json changed: ${size} bytes of ${written}")
endif()

end_check("welkor-cli report of long texts")
