# What welkor-cli draws, through the installed program and its drawing
# module, with no display: the chart of a run in each kind of file at the
# stated size, the PDF report with the log's figures as text, a folder of
# reports for a fleet, and an unwritable report path that fails cleanly.
#
#   -DPROGRAM=path  the installed welkor-cli
#   -DWORK=dir      a scratch folder

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)
unset(ENV{DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
macro(run_cli)
    execute_process(COMMAND "${PROGRAM}" ${ARGN} WORKING_DIRECTORY "${WORK}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endmacro()

# --plot: PNG, SVG and PDF by the extension, 1200 x 800; the run's own output
# is unchanged by it, and nothing but the run's output is printed.
run_cli(test --sweep --speed 120)
set(plain "${out}")
foreach(kind png svg pdf)
    run_cli(test --sweep --speed 120 --plot "sweep.${kind}")
    if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL plain)
        fault("--plot sweep.${kind}: exit ${status}, stderr '${err}', output changed: ${out}")
    endif()
endforeach()
file(READ "${WORK}/sweep.png" header LIMIT 24 HEX)
# The PNG header: width and height are the big-endian words at bytes 16 and 20.
string(SUBSTRING "${header}" 32 16 size)
if(NOT size STREQUAL "000004b000000320")
    fault("sweep.png is not 1200 x 800: ${size}")
endif()
file(READ "${WORK}/sweep.svg" svg LIMIT 2000)
if(NOT svg MATCHES "viewBox=\"0 0 1200 800\"")
    fault("sweep.svg has no 1200 x 800 view box")
endif()
execute_process(COMMAND pdfinfo "${WORK}/sweep.pdf" OUTPUT_VARIABLE info)
if(NOT info MATCHES "Page size: +900 x 600 pts")
    fault("sweep.pdf is not a 1200 x 800 pixel page (900 x 600 pt): ${info}")
endif()
execute_process(COMMAND pdftotext "${WORK}/sweep.pdf" - OUTPUT_VARIABLE text)
if(NOT text MATCHES "Droga hamowania \\[m\\]")
    fault("sweep.pdf: no axis title 'Droga hamowania [m]'")
endif()
run_cli(test --plot "stop.bmpx")
if(NOT status EQUAL 2 OR NOT err MATCHES "a chart is written as .png, .svg or .pdf")
    fault("--plot with an unknown extension: exit ${status}, stderr '${err}'")
endif()

# report: the reference stop's figures as extractable text, then the
# vehicle's assessment (λ at 100 and 120 km/h, τ max, energy) on a second
# page and its ETCS braking data on a third of their own.
run_cli(report --output "default.pdf")
execute_process(COMMAND pdftotext -layout "${WORK}/default.pdf" - OUTPUT_VARIABLE text)
foreach(figure "488,8" "62,3%" "100,00" "648,92" "40,22" "strona 1 z 3" "Ocena" "71,4%"
               "67,5%" "τ max: 0,139" "5,22 MJ")
    string(FIND "${text}" "${figure}" at)
    if(status EQUAL 0 AND at EQUAL -1)
        fault("default.pdf lacks '${figure}'")
    elseif(NOT status EQUAL 0)
        fault("report: exit ${status}: ${err}")
        break()
    endif()
endforeach()

# A fleet: one report per vehicle file in the folder --output, or one
# document with --combined.
foreach(preset 111A 412Za-L)
    run_cli(static --preset ${preset} --write-sheet "${preset}.json")
endforeach()
run_cli(report --sheet 111A.json --sheet 412Za-L.json --output reports)
foreach(name 111A 412Za-L)
    if(NOT EXISTS "${WORK}/reports/${name}.pdf")
        fault("fleet report: no reports/${name}.pdf (exit ${status}: ${err})")
    endif()
endforeach()
# The combined one starts with the vehicles side by side on a page of their
# own; each vehicle's report follows on numbered pages.
run_cli(report --sheet 111A.json --sheet 412Za-L.json --combined --output both.pdf)
execute_process(COMMAND pdftotext "${WORK}/both.pdf" - OUTPUT_VARIABLE text)
execute_process(COMMAND pdftotext -f 1 -l 1 "${WORK}/both.pdf" - OUTPUT_VARIABLE first)
if(NOT text MATCHES "111A" OR NOT text MATCHES "412Za" OR NOT text MATCHES "strona 7 z 7"
   OR NOT first MATCHES "zestawienie pojazdów" OR NOT first MATCHES "111A.json"
   OR NOT first MATCHES "412Za-L.json" OR first MATCHES "Arkusz pojazdu")
    fault("combined report: a summary page, then both vehicles on numbered pages expected")
endif()

# --plot of several vehicles: one chart with every vehicle's runs, a file
# name that repeats (two depots' 111A.json) numbered in the legend.
file(MAKE_DIRECTORY "${WORK}/depot2")
file(COPY "${WORK}/111A.json" DESTINATION "${WORK}/depot2")
run_cli(test --sweep --speed 40 --sheet 111A.json --sheet depot2/111A.json --sheet 412Za-L.json
        --plot fleet.svg)
file(READ "${WORK}/fleet.svg" svg)
foreach(entry "Droga hamowania (111A — seria do 40,00 km/h)"
              "Droga hamowania (111A (2) — seria do 40,00 km/h)"
              "Czas hamowania (412Za-L — seria do 40,00 km/h)")
    string(FIND "${svg}" "${entry}" at)
    if(NOT status EQUAL 0 OR at EQUAL -1)
        fault("--plot of several vehicles: exit ${status}, no legend entry '${entry}'")
    endif()
endforeach()

# A path that could never be written: a usage error before the work, and
# no file under the name.
run_cli(report --output "no-such-folder/report.pdf")
if(NOT status EQUAL 2 OR NOT err MATCHES "the folder 'no-such-folder' does not exist"
   OR EXISTS "${WORK}/no-such-folder")
    fault("unwritable report path: exit ${status}, stderr '${err}'")
endif()

# margins --plot: the tolerance band and the histogram side by side, at the
# chart's size; the study's output unchanged by it.
run_cli(margins --figure distance@100 --tolerance mass=5% --samples 50 --format json)
set(plain "${out}")
foreach(kind png svg)
    run_cli(margins --figure distance@100 --tolerance mass=5% --samples 50 --format json
            --plot "margins.${kind}")
    if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL plain)
        fault("margins --plot margins.${kind}: exit ${status}, stderr '${err}'")
    endif()
endforeach()
file(READ "${WORK}/margins.png" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 32 16 size)
if(NOT size STREQUAL "000004b000000320")
    fault("margins.png: size ${size}, expected 1200 x 800")
endif()
file(READ "${WORK}/margins.svg" svg)
if(NOT svg MATCHES "Pasmo tolerancji" OR NOT svg MATCHES "Monte Carlo" OR NOT svg MATCHES "Masa")
    fault("margins.svg: both charts and the field's name expected")
endif()

end_check("welkor-cli drawing")
