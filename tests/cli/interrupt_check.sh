#!/usr/bin/env bash
# Ctrl-C during a long piece of work of welkor-cli, one case per call: the
# tool ends soon after SIGINT with exit status 130 and a last line on
# standard error saying how far it got, writes nothing on standard output,
# and shows no progress line where standard error is not a terminal. On a
# terminal (a pseudo-terminal from script(1)) the progress line tells the
# time left and is cleared before that last line.
#
#   interrupt_check.sh PROGRAM WORK CASE VEHICLES_FOLDER

set -u
program=$1
work=$2
case=$3
vehicles=$4

unset LANG LC_ALL LC_NUMERIC DISPLAY QT_QPA_PLATFORM
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

faults=()
fault() { faults+=("$case: $*"); }

# Starts the call in the background, sends SIGINT after `delay` seconds and
# waits for the end; sets status, err, and the ms between SIGINT and the end.
interrupt_after() {
    local delay=$1
    shift
    env LC_ALL=pl_PL.UTF-8 "$program" "$@" >out.txt 2>err.txt &
    local pid=$!
    sleep "$delay"
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        err=$(cat err.txt)
        fault "ended before SIGINT (status $status): $err"
        return 1
    fi
    local sent
    sent=$(date +%s%N)
    kill -INT "$pid"
    wait "$pid"
    status=$?
    local ended
    ended=$(date +%s%N)
    after_ms=$(((ended - sent) / 1000000))
    err=$(cat err.txt)
}

# The last line: "welkor-cli: przerwano [AT ]po N z TOTAL WORD." with N
# below TOTAL (AT: where a subset simulation got, "na poziomie 1"); checks
# the status, the time and the empty standard output.
expect_interrupted() {
    local total=$1 word=$2 at_least=$3 at=${4:+$4 }
    [[ $status == 130 ]] || fault "exit status $status, not 130; stderr: $err"
    ((after_ms < 2000)) || fault "ended $after_ms ms after SIGINT"
    [[ ! -s out.txt ]] || fault "standard output not empty: $(head -c 300 out.txt)"
    local last
    last=$(tail -n 1 err.txt)
    if [[ $last =~ ^welkor-cli:\ przerwano\ ${at}po\ ([0-9]+)\ z\ $total\ $word\.$ ]]; then
        local done=${BASH_REMATCH[1]}
        ((done >= at_least && done < total)) || fault "done $done of $total"
    else
        fault "last line on standard error: '$last'"
    fi
    if grep -q $'\r' err.txt; then
        fault "a progress line on standard error that is not a terminal"
    fi
}

case $case in
    margins_one_job | margins_two_jobs)
        jobs=1
        [[ $case == margins_two_jobs ]] && jobs=2
        interrupt_after 2 margins --figure distance@100 --tolerance pressure=0,1 \
            --samples 1000000 --jobs "$jobs" && expect_interrupted 1000000 próbek 1
        ;;
    margins_subset)
        # Subset simulation ends within its first level, naming it and
        # counting the samples of the levels begun.
        interrupt_after 2 margins --figure distance@100 --tolerance pressure=0,1 --limit 2000 \
            --method subset --level-samples 100000 --jobs 2 &&
            expect_interrupted 100000 próbek 1 "na poziomie 1"
        ;;
    merge)
        # A merge whose part comes slowly (through a pipe, 64 bytes at a
        # time, as from a slow disk) ends at Ctrl-C as a study does, saying
        # how many of the study's samples it had read.
        env LC_ALL=pl_PL.UTF-8 "$program" margins --figure distance@100 --tolerance pressure=0,1 \
            --samples 2000 --jobs 2 --shard 0/1 --output part.welkor-part 2>shard.txt ||
            fault "the shard failed: $(cat shard.txt)"
        # The lines before the figures come at once.
        trickle() {
            local size
            size=$(stat -c %s "$1")
            head -c 2048 "$1"
            for ((block = 32; block * 64 < size; block++)); do
                dd if="$1" bs=64 skip="$block" count=1 status=none || return
                sleep 0.05
            done
        }
        interrupt_after 2 margins --merge <(trickle part.welkor-part) &&
            expect_interrupted 2000 próbek 0
        ;;
    assess_fleet)
        # Each vehicle runs away on the gradient: its one stop takes seconds
        # before it is known not to end, and Ctrl-C ends it at once.
        interrupt_after 1 assess --gradient -80 --speeds 100 --jobs 2 \
            --sheet "$vehicles/111A.json" --sheet "$vehicles/412Za-P.json" \
            --sheet "$vehicles/111A.json" && expect_interrupted 3 pojazdów 0
        ;;
    terminal_progress)
        # A pseudo-terminal for every stream; the call runs under script(1)
        # through a shell that leaves its process number and then becomes
        # the call, so SIGINT goes to the call alone. It is sent once the
        # progress line has shown (on a loaded machine that takes longer
        # than on an idle one), and the wait for the end is bounded.
        command -v script >/dev/null || { echo "SKIP: script(1) is not installed"; exit 77; }
        env LC_ALL=pl_PL.UTF-8 script -qfec "echo \$\$ >call.pid; exec $(printf '%q ' \
            "$program" margins --figure distance@100 --tolerance pressure=0,1 \
            --samples 1000000)" /dev/null </dev/null >tty.txt 2>&1 &
        wrapper=$!
        progress=$'\r\e\\[Kwelkor-cli: [0-9 ]* z 1 000 000 próbek, zostało ok\\. '
        for _ in $(seq 300); do
            grep -q "$progress" tty.txt 2>/dev/null && break
            kill -0 "$wrapper" 2>/dev/null || break
            sleep 0.1
        done
        grep -q "$progress" tty.txt ||
            fault "no progress line with the time left: $(head -c 400 tty.txt | od -c | head)"
        child=$(cat call.pid 2>/dev/null)
        if [[ -z $child ]] || ! kill -INT "$child" 2>/dev/null; then
            fault "no call under script(1) to interrupt"
        fi
        for _ in $(seq 100); do
            kill -0 "$wrapper" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$wrapper" 2>/dev/null; then
            fault "still running 10 s after SIGINT"
            kill -KILL "$child" "$wrapper" 2>/dev/null
        fi
        wait "$wrapper"
        # Cleared, then the last line.
        grep -q $'\r\e\\[Kwelkor-cli: przerwano po [0-9]* z 1000000 próbek\\.' tty.txt ||
            fault "the line is not cleared before the last one: $(tail -c 300 tty.txt | od -c | tail)"
        ;;
    *)
        fault "unknown case"
        ;;
esac

if ((${#faults[@]} > 0)); then
    printf '%s\n' "${faults[@]}"
    exit 1
fi
echo "$case: ok"
