#!/usr/bin/env bash
# The bash completion made from welkor-cli's option table completes what
# the parser takes: the commands, each command's own options (not another
# command's), the words of a list option and file names.
#   completion_check.sh SCRIPT
set -uo pipefail
# Candidates sorted by their bytes, whatever the settings of the machine.
export LC_ALL=C
source "$1"

failed=0
# Completes the words as typed (the last one being completed) and compares
# the candidates, sorted, with the expected ones.
expect() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _welkor_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
    if [[ "$got" != "$expected" ]]; then
        echo "completing '$*': expected '$expected', got '$got'"
        failed=1
    fi
}

expect "--help --help-all --version assess etcs margins report solve static test trace" welkor-cli ""
expect "test trace" welkor-cli t
expect "--sheet --speed --spring --sweep" welkor-cli test --s
expect "--sweep" welkor-cli report --sw
# static takes neither the speed nor the sweep.
expect "--sheet --spring" welkor-cli static --s
expect "--pawl --plot --position --preset --pressure" welkor-cli test --p
expect "--pawl --position --preset --pressure" welkor-cli static --p
expect "P10Bg P10Bgu" welkor-cli test --material P
expect "G P" welkor-cli test --position ""
expect "plain rolling" welkor-cli static --bearings ""
expect "csv json text" welkor-cli test --format ""
# Each command's own formats.
expect "json text" welkor-cli solve --format ""
expect "json text" welkor-cli static --format ""
expect "csv json" welkor-cli trace --format ""
expect ", ." welkor-cli static --decimal-separator ""
# solve varies the fields a search can vary; margins takes the study's options
# and the conditions its figure depends on (the speeds of the lowest λ, the
# gradient), but no start speed (its figure names the speed) and no adhesion
# limit (no figure of a study depends on it).
expect "diameter" welkor-cli solve --vary d
# A figure, a target and a tolerance complete their beginning: the figure's
# word, the field's key; what follows "=" (which bash splits the word at) is
# free text.
expect "distance@" welkor-cli margins --figure d
expect "nq" welkor-cli margins --figure n
expect "lambda-min= lambda=" welkor-cli solve --target lam
expect "tau=" welkor-cli solve --target t
expect "mass=" welkor-cli margins --tolerance ma
expect "" welkor-cli margins --tolerance mass = ""
expect "--samples --seed --shard --sheet --speeds --spring" welkor-cli margins --s
expect "--g-fill-time --gradient" welkor-cli margins --g
# etcs takes the train as the onboard unit is told it; assess does not.
expect "freight passenger" welkor-cli etcs --category ""
expect "G P" welkor-cli etcs --position ""
expect "--train-length" welkor-cli etcs --tr
expect "" welkor-cli assess --tr
expect "--adjuster" welkor-cli solve --ad
# A file option completes the files of the folder.
cd "$(mktemp -d)"
touch wagon.json wykres.png
expect "wagon.json" welkor-cli test --sheet wa
expect "wykres.png" welkor-cli test --plot wy
expect "wagon.json" welkor-cli test --sheet = wa
# Free text completes nothing.
expect "" welkor-cli test --speed 1
exit $failed
