#!/usr/bin/env bash
# welkor-cli's files on a real filesystem, one case per call: a full disk, a
# file-size limit, device nodes, FIFOs, a failing standard output, a folder
# closed to the user, a vehicle too large to be read back, and outputs that
# would overwrite an input or each other. Every failed write must leave the
# old file byte for byte (its checksum) and no temporary file, a device must
# stay a device and a FIFO a FIFO, nothing may wait for a FIFO more than a
# second, and the exit status must be the README's: 0 done, 1 a failure
# (with a message), 2 a usage error or the one vehicle file unreadable.
#
#   files_check.sh PROGRAM WORK CASE
#
# A case that needs what this machine cannot give (root for a tmpfs or a
# device node) says why and ends with 77, which CTest counts as skipped.

set -u
program=$1
work=$2
case=$3

# The program runs under the Polish settings (the comma), the shell under its
# own.
unset LANG LC_ALL LC_NUMERIC DISPLAY QT_QPA_PLATFORM
welkor() { env LC_ALL=pl_PL.UTF-8 "$program" "$@"; }
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

faults=()
fault() { faults+=("$case: $*"); }
skip() {
    echo "SKIP: $*"
    exit 77
}
need_root() {
    [[ $(id -u) == 0 ]] || skip "$1 needs root"
}

# Runs the program; sets status, out, err and the time taken in ms.
run() {
    local start
    start=$(date +%s%N)
    welkor "$@" >out.txt 2>err.txt
    status=$?
    ms=$((($(date +%s%N) - start) / 1000000))
    out=$(cat out.txt)
    err=$(cat err.txt)
}

# expect STATUS TEXT WHAT: the exit status, and TEXT (if any) on standard
# error.
expect() {
    [[ $status == "$1" ]] || fault "$3: exit $status, expected $1; stderr: $err"
    [[ -z $2 || $err == *"$2"* ]] || fault "$3: standard error lacks '$2': $err"
}

checksum() { sha256sum "$1" | cut -d' ' -f1; }

# unchanged FILE CHECKSUM WHAT
unchanged() {
    [[ -f $1 && $(checksum "$1") == "$2" ]] || fault "$3: $1 is not the old file any more"
}

# The folder holds exactly these names (no temporary file left behind).
holds() {
    local folder=$1
    shift
    local listing expected
    listing=$(cd "$folder" && ls -A | sort | tr '\n' ' ')
    expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [[ $listing == "$expected" ]] || fault "$folder holds '$listing', expected '$expected'"
}

kept=" dotychczasowy plik pozostał bez zmian"

case $case in

full_disk)
    # A report, a combined report, the three kinds of chart and a vehicle
    # file over good old ones on a nearly full disk, then a fleet folder
    # whose last report does not fit.
    need_root "mounting a small tmpfs"
    mkdir disk
    mount -t tmpfs -o size=4m tmpfs disk || skip "a tmpfs cannot be mounted here"
    trap 'umount "$work/disk"' EXIT
    run static --preset 111A --write-sheet disk/111A.json
    run static --preset 412Za-L --write-sheet disk/412Za-L.json
    # The good files: of a short sweep, the smaller kind.
    run report --sheet disk/111A.json --sweep --speed 60 --output disk/r.pdf
    expect 0 "" "the good report"
    for kind in png svg pdf; do
        run test --sheet disk/111A.json --sweep --speed 60 --plot disk/c.$kind
        expect 0 "" "the good chart .$kind"
    done
    declare -A old
    for file in disk/*; do
        old[$file]=$(checksum "$file")
    done
    # 32 kB left: each new file, of a single stop, is larger and is cut
    # short on the way.
    avail=$(df -k --output=avail disk | tail -1)
    dd if=/dev/zero of=disk/fill bs=1k count=$((avail - 32)) 2>/dev/null
    run report --sheet disk/111A.json --speed 150 --output disk/r.pdf
    expect 1 "Nie można zapisać pliku „disk/r.pdf”: brak miejsca na urządzeniu;$kept" "report"
    [[ -z $out ]] || fault "report: the file was named as written: $out"
    run report --sheet disk/111A.json --sheet disk/412Za-L.json --combined --speed 150 \
        --output disk/r.pdf
    expect 1 "„disk/r.pdf”: brak miejsca na urządzeniu;$kept" "combined report"
    for kind in png svg pdf; do
        run test --sheet disk/111A.json --speed 150 --plot disk/c.$kind
        expect 1 "„disk/c.$kind”: brak miejsca na urządzeniu;$kept" "chart .$kind"
    done
    # Nothing left: even a vehicle file does not fit.
    dd if=/dev/zero of=disk/fill2 bs=4k 2>/dev/null
    run static --sheet disk/111A.json --mass 50 --write-sheet disk/111A.json
    expect 1 "„disk/111A.json”: brak miejsca na urządzeniu;$kept" "vehicle file"
    for file in "${!old[@]}"; do
        unchanged "$file" "${old[$file]}" "after the failed writes"
    done
    holds disk 111A.json 412Za-L.json r.pdf c.png c.svg c.pdf fill fill2

    # A fleet folder: the first report fits, the last does not.
    rm -f disk/*
    mkdir -p a b disk/out
    run static --preset 111A --write-sheet a/x.json
    run static --preset 412Za-L --write-sheet b/x.json
    run report --sheet a/x.json --output one.pdf
    size=$(($(stat -c %s one.pdf) / 1024))
    rm one.pdf
    echo old >disk/out/x-2.pdf
    old_second=$(checksum disk/out/x-2.pdf)
    avail=$(df -k --output=avail disk | tail -1)
    dd if=/dev/zero of=disk/fill bs=1k count=$((avail - size * 3 / 2)) 2>/dev/null
    run report --sheet a/x.json --sheet b/x.json --output disk/out
    expect 1 "„disk/out/x-2.pdf”: brak miejsca na urządzeniu;$kept" "the fleet's last report"
    [[ $out == "disk/out/x.pdf" ]] || fault "the fleet names what it wrote: '$out'"
    unchanged disk/out/x-2.pdf "$old_second" "the fleet's last report"
    holds disk/out x.pdf x-2.pdf
    ;;

size_limit)
    # ulimit -f: an ordinary failed write with a message, never SIGXFSZ
    # (exit 153) and a lost result.
    run report --sweep --speed 60 --output r.pdf
    run static --preset 111A --write-sheet v.json
    old_report=$(checksum r.pdf)
    old_vehicle=$(checksum v.json)
    limited() { (
        ulimit -f "$1"
        shift
        run "$@"
        echo "$status" >status.txt
    ); status=$(cat status.txt); err=$(cat err.txt); out=$(cat out.txt); }
    # A single stop's report and chart are larger than 100 kB.
    limited 100 report --speed 150 --output r.pdf
    expect 1 "„r.pdf”: plik przekroczyłby dozwolony rozmiar (limit rozmiaru pliku);$kept" "report"
    limited 100 test --speed 150 --plot r.pdf
    expect 1 "„r.pdf”: plik przekroczyłby dozwolony rozmiar (limit rozmiaru pliku);$kept" "chart"
    unchanged r.pdf "$old_report" "the report"
    # A vehicle file of some 4 kB under a limit of 2 kB.
    limited 2 static --preset 412Za-P --lever "$(head -c 4000 /dev/zero | tr '\0' '0')2" \
        --write-sheet v.json
    expect 1 "„v.json”: plik przekroczyłby dozwolony rozmiar (limit rozmiaru pliku);$kept" \
        "vehicle file"
    unchanged v.json "$old_vehicle" "the vehicle file"
    # Standard output into a file under the limit: the trace of a long stop.
    (
        ulimit -f 100
        welkor trace --speed 300 >trace.csv 2>err.txt
        echo $? >status.txt
    )
    status=$(cat status.txt)
    err=$(cat err.txt)
    expect 1 "Nie można zapisać na standardowe wyjście: plik przekroczyłby dozwolony rozmiar" \
        "trace into a file"
    holds . r.pdf v.json trace.csv out.txt err.txt status.txt
    ;;

devices)
    # Device nodes as outputs: written into, never replaced by a file.
    need_root "making device nodes"
    mknod null.json c 1 3 && mknod nic.pdf c 1 3 && mknod nic.svg c 1 3 && mknod full.pdf c 1 7 ||
        skip "device nodes cannot be made here"
    run static --preset 111A --write-sheet null.json
    expect 0 "" "--write-sheet onto a null device"
    run report --output nic.pdf
    expect 0 "" "report --output onto a null device"
    [[ $out == "nic.pdf" ]] || fault "the report onto a device is named: '$out'"
    run test --plot nic.svg
    expect 0 "" "--plot onto a null device"
    run report --output full.pdf
    expect 1 "Nie można zapisać pliku „full.pdf”: brak miejsca na urządzeniu" "a full device"
    for node in null.json nic.pdf nic.svg full.pdf; do
        [[ -c $node ]] || fault "$node is no longer a device node"
    done
    # /dev/stdout led into a file by the shell: the tool writes into that
    # file, it does not put another in its place.
    : >wyjscie.json
    inode=$(stat -c %i wyjscie.json)
    welkor static --preset 111A --write-sheet /dev/stdout >wyjscie.json 2>err.txt
    status=$?
    err=$(cat err.txt)
    expect 0 "" "--write-sheet /dev/stdout"
    [[ $(stat -c %i wyjscie.json) == "$inode" ]] || fault "the file behind /dev/stdout was replaced"
    grep -q '"format": "welkor-vehicle"' wyjscie.json || fault "nothing came out on /dev/stdout"
    # Read, a device is refused without being opened.
    run static --sheet null.json
    expect 2 "„null.json”: to jest urządzenie, nie plik" "a device as a vehicle file"
    ;;

fifo)
    # A FIFO nobody writes into answers within a second; one nobody reads
    # from too; one with a reader gets the file.
    mkfifo pusty.json
    run test --sheet pusty.json
    expect 2 "„pusty.json”: to jest potok (FIFO), do którego nikt nie pisze" "reading a FIFO"
    ((ms < 1000)) || fault "reading a FIFO took $ms ms"
    run static --preset 111A --write-sheet a.json
    run static --preset 412Za-L --write-sheet b.json
    run test --sheet a.json --sheet pusty.json --sheet b.json --format csv --jobs 1
    expect 1 "„pusty.json”: to jest potok (FIFO), do którego nikt nie pisze" "a FIFO in a fleet"
    ((ms < 2000)) || fault "the fleet stalled $ms ms at the FIFO"
    [[ $out == *$'\na.json,'* && $out == *$'\nb.json,'* ]] ||
        fault "the fleet's other vehicles are missing: $out"
    run static --preset 111A --write-sheet pusty.json
    expect 1 "„pusty.json”: to jest potok (FIFO), z którego nikt nie czyta" "writing a FIFO"
    ((ms < 1000)) || fault "writing a FIFO nobody reads took $ms ms"
    [[ -p pusty.json ]] || fault "pusty.json is no longer a FIFO"
    mkdir wzor
    run static --preset 111A --write-sheet wzor/pusty.json
    cat pusty.json >got.json &
    reader=$!
    sleep 0.2
    run static --preset 111A --write-sheet pusty.json
    expect 0 "" "writing a FIFO that is read"
    wait $reader
    cmp -s got.json wzor/pusty.json || fault "the FIFO's reader did not get the vehicle file"
    [[ -p pusty.json ]] || fault "pusty.json is no longer a FIFO after the write"
    # A pipe given on purpose: standard input and a process substitution.
    welkor static --preset 111A --write-sheet - | welkor static --sheet - >out.txt
    [[ $(cat out.txt) == "Nacisk: 504,4 kN"* ]] || fault "--sheet - did not read the pipe"
    run static --sheet <(cat a.json)
    expect 0 "" "a process substitution"
    ;;

stdout)
    # Every command into a full standard output: exit 1 and a message.
    run static --preset 111A --write-sheet a.json
    run static --preset 412Za-L --write-sheet b.json
    while IFS='|' read -r name args; do
        read -ra words <<<"$args"
        welkor "${words[@]}" >/dev/full 2>err.txt
        status=$?
        err=$(cat err.txt)
        expect 1 "welkor-cli: Nie można zapisać na standardowe wyjście: brak miejsca na urządzeniu" \
            "$name > /dev/full"
    done <<'EOF'
test|test
trace|trace
static|static
fleet|test --sheet a.json --sheet b.json --format json
help|--help
version|--version
report to standard output|report --output -
vehicle file to standard output|static --write-sheet -
EOF
    ;;

permission)
    # A folder the user may not search is named as such, not as a missing
    # file. Root may search any folder: the call runs as nobody.
    mkdir -p zamkniety
    run static --preset 111A --write-sheet zamkniety/v.json
    chmod 700 zamkniety
    chmod 755 .
    if [[ $(id -u) == 0 ]]; then
        command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
        as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    else
        chmod 600 zamkniety
        as=()
    fi
    "${as[@]}" env LC_ALL=pl_PL.UTF-8 "$program" static --sheet zamkniety/v.json >out.txt 2>err.txt
    status=$?
    err=$(cat err.txt)
    expect 2 "„zamkniety/v.json”: brak uprawnień do folderu „$work/zamkniety”" "a closed folder"
    chmod 755 zamkniety
    ;;

too_large)
    # A vehicle whose texts make a file larger than the reader takes is
    # refused before it is written (the command line holds 128 kB a text).
    run static --preset 111A --write-sheet duzy.json
    old_vehicle=$(checksum duzy.json)
    zeros=$(head -c 120000 /dev/zero | tr '\0' '0')
    fields=()
    for field in mass own-mass rotating-mass cylinders axles lever rigging-ratio blocks-per-axle \
        spring adjuster pawl; do
        fields+=(--$field "${zeros}1")
    done
    run static "${fields[@]}" --write-sheet duzy.json
    expect 1 "„duzy.json”: plik miałby 1,3 MB, więcej niż 1 MB, największy rozmiar pliku, jaki program odczytuje;$kept" \
        "a vehicle of 1,3 MB"
    unchanged duzy.json "$old_vehicle" "the vehicle file"
    ;;

outputs)
    # Outputs that would overwrite an input, or several vehicles into one
    # PDF: usage errors before any work, nothing written.
    mkdir -p a b
    run static --preset 111A --write-sheet a/x.json
    run static --preset 412Za-L --write-sheet b/x.json
    input=$(checksum a/x.json)
    run report --sheet a/x.json --output a/x.json
    expect 2 "--output 'a/x.json' would overwrite the vehicle file 'a/x.json' it reads" \
        "report onto its input"
    ln -s a/x.json link.json
    run test --sheet a/x.json --plot link.json
    expect 2 "would overwrite the vehicle file" "--plot onto a link to the input"
    run test --plot same.png --write-sheet same.png
    expect 2 "--write-sheet and --plot both name the file 'same.png'" "two outputs, one file"
    unchanged a/x.json "$input" "the input"
    run report --sheet a/x.json --sheet b/x.json --output two.pdf
    expect 2 "give a folder to --output, or --combined for one document" "a fleet into one PDF"
    [[ ! -e two.pdf ]] || fault "two.pdf was made"
    # Two depots' files of one name: two reports, in the order given.
    run report --sheet a/x.json --sheet b/x.json --output raporty
    expect 0 "" "a fleet of two x.json"
    [[ $out == $'raporty/x.pdf\nraporty/x-2.pdf' ]] || fault "the reports written: '$out'"
    holds raporty x.pdf x-2.pdf
    # 412Za-L's force; 111A's is 504,4 kN.
    [[ $(pdftotext raporty/x-2.pdf - 2>/dev/null) == *"Nacisk: 474,8 kN"* ]] ||
        fault "x-2.pdf is not the second vehicle's report"
    # Written back onto the one vehicle file it started from: allowed.
    run static --sheet a/x.json --mass 50 --write-sheet a/x.json
    expect 0 "" "a vehicle file written back onto itself"
    ;;

kept_document)
    # A vehicle file holds more than the sheet: a name of its own, the
    # assessment's conditions, keys the tool does not know. Written back,
    # it keeps them all; unchanged, it is the same bytes.
    cat >v.json <<'JSON'
{"format": "welkor-vehicle", "version": 1, "decimal-separator": ",",
  "name": "412Za nr 7", "depot": {"city": "Poznań"},
  "sheet": {"mass": "21", "own-mass": "20", "rotating-mass": "105", "cylinders": "1",
            "diameter": {"as-typed": "16\""}, "pressure": "3.9", "axles": "4",
            "lever": "0.43", "rigging-ratio": "3.43", "efficiency": "0.9",
            "blocks-per-axle": "4", "spring": "2.7", "adjuster": "2", "pawl": "0",
            "bearings": "rolling", "material": "P10Bg", "r-mode": false},
  "test": {"speed": "100", "sweep": false, "clear": true},
  "assessment": {"speeds": [100], "max-speed": "120", "gradient": "-12.5",
                 "adhesion-limit": "0.15", "curve": "train"}}
JSON
    cp v.json original.json
    run static --sheet v.json --write-sheet v.json
    expect 0 "" "static written back unchanged"
    cmp -s v.json original.json || fault "static changed the bytes of the file it wrote back"
    # Each command with the text its change puts in and the one it takes out.
    while IFS='|' read -r name changed old args; do
        cp original.json v.json
        read -ra words <<<"$args"
        run "${words[@]}" --sheet v.json --write-sheet v.json
        expect 0 "" "$name"
        for kept in '"name": "412Za nr 7"' '"depot": {"city": "Poznań"}' '"gradient": "-12.5"' \
            '"curve": "train"' "$changed"; do
            grep -qF "$kept" v.json || fault "$name: the file lacks $kept"
        done
        ! grep -qF "$old" v.json || fault "$name: the file still holds $old"
    done <<'EOF'
static|"mass": "50"|"mass": "21"|static --mass 50
test|"speed": "60"|"speed": "100"|test --speed 60
solve|"pressure": "|"pressure": "3.9"|solve --vary pressure --target nq=70
EOF
    # Another file in the way is not written over.
    echo "notatki" >notatki.txt
    run static --sheet original.json --write-sheet notatki.txt
    expect 1 "Nie można zapisać pliku „notatki.txt”: plik już istnieje i program nie odczytuje go jako pojazdu: to nie jest poprawny JSON" \
        "onto a file that is not a vehicle's"
    [[ $(cat notatki.txt) == notatki ]] || fault "notatki.txt was written over"
    ;;

outputs_first)
    # Every output is checked before the work: a study of a hundred million
    # samples or a long sweep whose output could never be written ends at
    # once with a usage error naming the option and the file, and nothing is
    # printed or written.
    mkdir katalog.png
    : >plik.json
    while IFS='|' read -r message args; do
        read -ra words <<<"$args"
        run "${words[@]}"
        expect 2 "welkor-cli: $message" "$args"
        ((ms < 2000)) || fault "$args: refused only after $ms ms"
        [[ -z $out ]] || fault "$args: printed '$out'"
    done <<'EOF'
--plot 'x.txt': a chart is written as .png, .svg or .pdf|margins --figure nq --tolerance pressure=0,1 --samples 100000000 --plot x.txt
--plot 'brak/m.png': the folder 'brak' does not exist|margins --figure distance@100 --tolerance mass=5% --samples 100000000 --plot brak/m.png
--plot 'katalog.png' is a folder, not a file|test --sweep --speed 600 --plot katalog.png
--write-sheet 'brak/w.json': the folder 'brak' does not exist|solve --vary pressure --target distance=700@100 --write-sheet brak/w.json
--write-sheet 'plik.json/w.json': 'plik.json' is not a folder|static --write-sheet plik.json/w.json
--output 'brak/r.pdf': the folder 'brak' does not exist|report --sweep --speed 600 --output brak/r.pdf
EOF
    holds . katalog.png plik.json out.txt err.txt
    ;;

memory_limit)
    # Under an address-space limit (ulimit -v) a study that cannot fit is
    # refused at once, saying what it needs and what the limit leaves; one
    # that fits runs to its end, its CSV rows written as they come.
    # AddressSanitizer maps terabytes of shadow memory at start, which no
    # such limit admits: the plain build runs this case.
    [[ -z ${ASAN_OPTIONS:-} ]] || skip "an address-space limit cannot hold a program built with AddressSanitizer"
    limited() {
        local start
        start=$(date +%s%N)
        (
            ulimit -v 600000
            welkor "$@" >out.txt 2>err.txt
        )
        status=$?
        ms=$((($(date +%s%N) - start) / 1000000))
        out=$(cat out.txt)
        err=$(cat err.txt)
    }
    # A shard keeps its figures for its part: one of the whole study is
    # refused.
    limited margins --figure nq --tolerance pressure=0,1 --samples 100000000 --shard 0/1 --output part.welkor-part
    expect 1 "welkor-cli: Badanie 100000000 próbek potrzebuje około " "a study beyond the limit"
    # Its 10^9 bytes of figures (954 MB) and its threads' address space.
    needed=$(sed -n 's/.*potrzebuje około \([0-9]*\) MB pamięci, a limit pamięci procesu (ulimit -v) pozostawia mu .*/\1/p' err.txt)
    [[ -n $needed ]] && ((needed > 954 && needed < 1400)) || fault "the need of 10^9 bytes of figures: $err"
    [[ $err == *" MB; zmniejsz liczbę próbek (--samples)."* ]] || fault "the limit left unnamed: $err"
    ((ms < 2000)) || fault "the study beyond the limit was refused only after $ms ms"
    [[ -z $out ]] || fault "the study beyond the limit printed '$out'"
    [[ ! -e part.welkor-part ]] || fault "the refused shard wrote its part"
    # The study itself keeps its figures in a temporary file: it runs under
    # the limit, in far less memory than its figures would take.
    (
        ulimit -v 600000
        exec env LC_ALL=pl_PL.UTF-8 "$program" margins --figure nq --tolerance pressure=0,1 \
            --samples 100000000 --jobs 2 \
            >out.txt 2>err.txt
    ) &
    study=$!
    sleep 4
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$study/status" 2>/dev/null)
    if [[ -z $rss ]]; then
        fault "the study of 10^8 samples under the limit ended at once: $(cat err.txt)"
    elif ((rss > 500000)); then
        fault "the study of 10^8 samples takes ${rss} kB"
    fi
    kill "$study" 2>/dev/null
    wait "$study" 2>/dev/null
    # On either side of the address space a shard is reckoned to need: just
    # above it the shard runs to its end and writes its part; just below it
    # is refused at once. It never starts and then runs out.
    env LC_ALL=pl_PL.UTF-8 WELKOR_SHOW_MEMORY_ESTIMATE=1 "$program" margins --figure nq \
        --tolerance pressure=0,1 --samples 300000 --jobs 2 --shard 0/1 --output free.welkor-part 2>err.txt
    mapped=$(sed -n 's/^welkor-cli: memory estimate: resident [0-9]* mapped \([0-9]*\)$/\1/p' err.txt)
    if [[ -z $mapped ]]; then
        fault "no estimate shown: $(cat err.txt)"
    else
        for side in above below; do
            [[ $side == above ]] && kb=$((mapped / 1024 + 2048)) || kb=$((mapped / 1024 - 2048))
            start=$(date +%s%N)
            (
                ulimit -v "$kb"
                welkor margins --figure nq --tolerance pressure=0,1 --samples 300000 --jobs 2 \
                    --shard 0/1 --output "$side.welkor-part" >out.txt 2>err.txt
            )
            status=$?
            ms=$((($(date +%s%N) - start) / 1000000))
            err=$(cat err.txt)
            if [[ $side == above ]]; then
                expect 0 "" "a shard just within the limit ($kb kB)"
                cmp -s above.welkor-part free.welkor-part || fault "the shard within the limit wrote another part"
            else
                expect 1 "zmniejsz liczbę próbek (--samples)." "a shard just beyond the limit ($kb kB)"
                ((ms < 2000)) || fault "the shard beyond the limit was refused only after $ms ms"
            fi
        done
    fi
    limited margins --figure nq --tolerance pressure=0,1 --samples 100000 --format csv --jobs 2
    expect 0 "" "a study within the limit"
    (($(wc -l <out.txt) == 100001)) || fault "the study within the limit wrote $(wc -l <out.txt) lines"
    [[ $(tail -n 1 out.txt) == 100000,* ]] || fault "the last row: $(tail -n 1 out.txt)"
    ;;

memory_estimate)
    # The memory a study is reckoned to take before it starts (what the
    # process holds at the check and what the run adds, which
    # WELKOR_SHOW_MEMORY_ESTIMATE shows) lies within 25 % of the peak the
    # run reaches (its largest resident size, by /usr/bin/time): a study in
    # memory, its CSV, its chart, a shard and the merge of the shard's part.
    [[ -z ${ASAN_OPTIONS:-} ]] || skip "AddressSanitizer's shadow memory is not the program's"
    [[ -x /usr/bin/time ]] || skip "/usr/bin/time is not installed"
    nq="--figure nq --tolerance pressure=0,1 --tolerance mass=5% --jobs 2"
    while IFS='|' read -r name args; do
        # shellcheck disable=SC2086 # the arguments are a list of words
        env LC_ALL=pl_PL.UTF-8 WELKOR_SHOW_MEMORY_ESTIMATE=1 /usr/bin/time -f 'peak %M' \
            "$program" $args >/dev/null 2>err.txt
        status=$?
        err=$(cat err.txt)
        expect 0 "" "$name"
        estimate=$(sed -n 's/^welkor-cli: memory estimate: resident \([0-9]*\) .*/\1/p' err.txt)
        peak=$(sed -n 's/^peak //p' err.txt)
        if [[ -z $estimate || -z $peak ]]; then
            fault "$name: no estimate or no peak: $err"
            continue
        fi
        estimate=$((estimate / 1024))
        difference=$((estimate > peak ? estimate - peak : peak - estimate))
        echo "$name: estimate $estimate kB, peak $peak kB"
        ((difference * 4 <= peak)) || fault "$name: the estimate $estimate kB is not within 25 % of the peak $peak kB"
    done <<EOF
study|margins $nq --samples 1000000
csv|margins $nq --samples 1000000 --format csv
plot|margins $nq --samples 1000000 --plot m.png
shard|margins $nq --samples 3000000 --shard 0/1 --output s.welkor-part
merge|margins --merge s.welkor-part --jobs 2
EOF
    ;;
law_table)
    # A law table with a line that does not read is refused, naming the line
    # and the column, and --write-sheet writes nothing: the vehicle file at
    # its target stays as it was, a new name is not made.
    run static --preset 111A --write-sheet v.json
    old=$(checksum v.json)
    while IFS='|' read -r name content said; do
        printf '%b' "$content" >mu.csv
        for target in v.json new.json; do
            run static --sheet v.json --law-table mu.csv --write-sheet "$target"
            expect 2 "„mu.csv”: $said" "$name onto $target"
        done
        unchanged v.json "$old" "$name"
        [[ ! -e new.json ]] || fault "$name: new.json was written"
    done <<'EOF'
first line with a third column|0;0,32;\n40;0,29\n|wiersz 1 musi podawać dwie liczby, prędkość w km/h i μ, rozdzielone znakiem „;”, a ma też kolumnę 3 („”)
first line not a number|0;0,05x\n40;0,29\n|wiersz 1 musi podawać dwie liczby, prędkość w km/h i μ, rozdzielone znakiem „;”, a w kolumnie 2 (μ) jest „0,05x”
a line in the middle|V;mu\n0;0,32\n40;0,29;0,28\n100;0,27\n|wiersz 3 musi podawać dwie liczby, prędkość w km/h i μ, rozdzielone znakiem „;”, a ma też kolumnę 3 („0,28”)
EOF
    # The same file with its lines read is written.
    printf 'V;mu\n0;0,32\n40;0,29\n' >mu.csv
    run static --sheet v.json --law-table mu.csv --write-sheet v.json
    expect 0 "" "a table that reads"
    grep -qF '"law-table": {"as-typed": "0 0,32; 40 0,29"}' v.json || fault "the table read is not in the file"
    ;;

*)
    echo "unknown case $case"
    exit 2
    ;;
esac

if ((${#faults[@]})); then
    printf '%s\n' "${faults[@]}"
    exit 1
fi
echo "$case: passed"
