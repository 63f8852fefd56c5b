# What the scripted checks of welkor-cli share: the Polish regional settings
# and no other, an empty scratch folder WORK, and faults gathered with
# fault() and reported together by end_check().

set(ENV{LC_ALL} pl_PL.UTF-8)
unset(ENV{LC_NUMERIC})
unset(ENV{LANG})
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(faults "")
macro(fault message)
    string(APPEND faults "${message}\n")
endmacro()

# Fails the check with every fault found, under the given heading.
macro(end_check heading)
    if(faults)
        message(FATAL_ERROR "${heading}:\n${faults}")
    endif()
endmacro()
