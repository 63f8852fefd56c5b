# Runs welkor-cli once and compares what it did with what is expected.
#
#   -DPROGRAM=path        the program
#   -DARGS=a^^b^^...      its arguments, joined by "^^"
#   -DLOCALE=name         LC_ALL for the run (the regional settings)
#   -DEXIT=n              expected exit status
#   -DSTDOUT_FILE=path    standard output must equal this file, byte for byte
#   -DSTDOUT_CONTAINS=s   or: standard output must contain this text
#   -DSTDERR=s            standard error must be this text and a newline;
#                         without it (and without STDERR_CONTAINS) it must be empty
#   -DSTDERR_CONTAINS=s   or: standard error must contain this text
#   -DWORKDIR=dir         the folder to run in (default: the test's)

string(REPLACE "^^" ";" ARGS "${ARGS}")
set(ENV{LC_ALL} "${LOCALE}")
unset(ENV{LC_NUMERIC})
unset(ENV{LANG})
if(NOT DEFINED WORKDIR)
    set(WORKDIR ".")
endif()
execute_process(COMMAND "${PROGRAM}" ${ARGS} WORKING_DIRECTORY "${WORKDIR}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)

set(faults "")
if(NOT status STREQUAL EXIT)
    string(APPEND faults "exit status ${status}, expected ${EXIT}\n")
endif()

if(DEFINED STDOUT_FILE)
    file(READ "${STDOUT_FILE}" expected)
    if(NOT out STREQUAL expected)
        string(APPEND faults "standard output differs from ${STDOUT_FILE}\n")
    endif()
elseif(DEFINED STDOUT_CONTAINS)
    string(FIND "${out}" "${STDOUT_CONTAINS}" at)
    if(at EQUAL -1)
        string(APPEND faults "standard output lacks: ${STDOUT_CONTAINS}\n")
    endif()
endif()

if(DEFINED STDERR_CONTAINS)
    string(FIND "${err}" "${STDERR_CONTAINS}" at)
    if(at EQUAL -1)
        string(APPEND faults "standard error lacks: ${STDERR_CONTAINS}\n")
    endif()
elseif(DEFINED STDERR)
    if(NOT err STREQUAL "${STDERR}\n")
        string(APPEND faults "standard error is not: ${STDERR}\n")
    endif()
elseif(NOT err STREQUAL "")
    string(APPEND faults "standard error is not empty\n")
endif()

if(faults)
    message(FATAL_ERROR "welkor-cli ${ARGS} (LC_ALL=${LOCALE}):\n${faults}"
        "--- standard output ---\n${out}--- standard error ---\n${err}")
endif()
