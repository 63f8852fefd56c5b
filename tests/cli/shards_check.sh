#!/usr/bin/env bash
# A margin study run in shards and merged: the merge's output in every
# format, and its plot, byte for byte those of the study run in one process;
# the parts that do not make one study refused, naming the files and the
# samples; a fleet's shards (assess, and margins over several files) that
# put one after another give the fleet's output.
#
#   shards_check.sh PROGRAM WORK VEHICLES
set -uo pipefail

program=$1
work=$2
vehicles=$3
export LC_ALL=pl_PL.UTF-8
unset DISPLAY QT_QPA_PLATFORM
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

failures=0
fault() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A distance study (figures stored as singles) with a limit, and an N/Q
# study (extended figures) of fewer samples than shards, whose empty parts
# merge as well; parts given in any order.
distance_study=(--figure distance@100 --tolerance pressure=0,1 --tolerance mass=5%
                --tolerance rigging-ratio=2%:normal --limit 700)
distance=("${distance_study[@]}" --samples 200)
nq=(--figure nq --tolerance pressure=0,1 --tolerance mass=5%:normal --samples 5 --seed 9)
# A study of a parametric law's constant in position G: the parts carry the
# law and the position, so the merge computes its nominal stop and its bands
# on them, not on the P10 blocks in P.
law=(--law composite --position G --figure distance@100 --tolerance k1=5%
     --tolerance g-fill-time=2 --samples 12)

run_shards() { # NAME SHARDS STUDY...
    local name=$1 shards=$2
    shift 2
    mkdir -p "$name"
    for ((k = 0; k < shards; k++)); do
        "$program" margins "$@" --jobs 2 --shard "$k/$shards" \
            --output "$name/part-$k.welkor-part" 2>"$name/shard-$k.err" ||
            fault "$name: shard $k/$shards failed: $(cat "$name/shard-$k.err")"
    done
}

run_shards distance 3 "${distance[@]}"
run_shards nq 7 "${nq[@]}"
run_shards law 2 "${law[@]}"
for format in text json csv; do
    "$program" margins "${distance[@]}" --jobs 1 --format "$format" >"one.$format"
    "$program" margins --merge distance/part-*.welkor-part --format "$format" >"merged.$format" ||
        fault "merge --format $format failed"
    cmp -s "one.$format" "merged.$format" || fault "distance, $format: the merge differs from one process"
    "$program" margins "${nq[@]}" --format "$format" >"one-nq.$format"
    "$program" margins --merge nq/part-6.welkor-part nq/part-[0-5].welkor-part --jobs 1 \
        --format "$format" >"merged-nq.$format" || fault "N/Q merge --format $format failed"
    cmp -s "one-nq.$format" "merged-nq.$format" || fault "N/Q, $format: the merge differs from one process"
    "$program" margins "${law[@]}" --format "$format" >"one-law.$format"
    "$program" margins --merge law/part-*.welkor-part --format "$format" >"merged-law.$format" ||
        fault "law merge --format $format failed"
    cmp -s "one-law.$format" "merged-law.$format" || fault "law, $format: the merge differs from one process"
done
grep -q 'k1' one-law.text || fault "the law study shows no band of k1: $(head -c 300 one-law.text)"
grep -q 'próbek' one.text || fault "the one-process text shows no study: $(head -c 300 one.text)"
for kind in png svg; do
    "$program" margins "${distance[@]}" --plot "one.$kind" >/dev/null
    "$program" margins --merge distance/part-*.welkor-part --plot "merged.$kind" >/dev/null ||
        fault "merge --plot merged.$kind failed"
    cmp -s "one.$kind" "merged.$kind" || fault "the merge's $kind plot differs from one process"
done

# Parts that do not make one study: NAME | PARTS | EXIT | what standard error says.
"$program" margins "${distance[@]}" --seed 2 --shard 1/3 --output other-seed.welkor-part
"$program" margins "${distance_study[@]}" --samples 201 --shard 1/3 --output other-samples.welkor-part
head -c 300 distance/part-2.welkor-part >cut.welkor-part
cp distance/part-1.welkor-part changed.welkor-part
printf '\x01' | dd of=changed.welkor-part bs=1 seek=900 conv=notrunc status=none
cp "$vehicles/111A.json" vehicle.welkor-part
sed 's/^welkor-part [0-9]*$/welkor-part 99/' distance/part-0.welkor-part >later.welkor-part
"$program" margins "${distance[@]}" --shard 1/4 --output quarter.welkor-part
# Parts whose checksum matches but that hold a figure no study makes: a
# NaN, a distance below 0 (sample 71 and 67: the 5th and the 1st of
# part 1's).
python3 - distance/part-1.welkor-part <<'PY' || fault "the parts with bad figures were not made"
import struct, sys
body = open(sys.argv[1], 'rb').read()[:-26]
start = body.index(b'\nfigures\n') + 9
for name, index, value in (('nan', 4, float('nan')), ('negative', 0, -12.5)):
    part = bytearray(body)
    struct.pack_into('<f', part, start + 4 * index, value)
    h = 0xcbf29ce484222325
    for b in part:
        h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
    open(name + '.welkor-part', 'wb').write(bytes(part) + b'checksum %016x\n' % h)
PY
while IFS='|' read -r name parts status message; do
    # shellcheck disable=SC2086 # the parts are a list of words
    "$program" margins --merge $parts >/dev/null 2>err.txt
    got=$?
    if [[ $got -ne $status ]] || ! grep -qF -- "$message" err.txt; then
        fault "$name: exit $got (not $status), stderr: $(cat err.txt) (expected: $message)"
    fi
done <<'TABLE'
other seed|distance/part-0.welkor-part other-seed.welkor-part distance/part-2.welkor-part|2|Części „distance/part-0.welkor-part” i „other-seed.welkor-part” należą do różnych badań (różni je: seed)
other size|distance/part-0.welkor-part other-samples.welkor-part|2|należą do różnych badań (różni je: samples)
missing|distance/part-0.welkor-part distance/part-2.welkor-part|2|Brakuje części, która obejmuje próbki od 67 do 133 (z 200)
missing end|distance/part-0.welkor-part distance/part-1.welkor-part|2|Brakuje części, która obejmuje próbki od 134 do 200 (z 200)
twice|distance/part-0.welkor-part distance/part-1.welkor-part distance/part-1.welkor-part distance/part-2.welkor-part|2|Części „distance/part-1.welkor-part” (próbki od 67 do 133) i „distance/part-1.welkor-part” (próbki od 67 do 133) obejmują te same próbki
cut short|distance/part-0.welkor-part cut.welkor-part distance/part-1.welkor-part|1|Część „cut.welkor-part” jest uszkodzona: jej suma kontrolna się nie zgadza
changed|changed.welkor-part|1|Część „changed.welkor-part” jest uszkodzona
not a part|vehicle.welkor-part|2|Plik „vehicle.welkor-part” nie jest częścią badania marginesów
later format|later.welkor-part|1|ma format innej wersji
no such file|distance/none.welkor-part|2|distance/none.welkor-part
other shard count|distance/part-0.welkor-part quarter.welkor-part distance/part-1.welkor-part distance/part-2.welkor-part|2|Części „distance/part-0.welkor-part” (próbki od 1 do 66, --shard 0/3) i „quarter.welkor-part” (próbki od 51 do 100, --shard 1/4) obejmują te same próbki: pochodzą z podziałów badania na różną liczbę części (3 i 4)
not a number|distance/part-0.welkor-part nan.welkor-part distance/part-2.welkor-part|1|Część „nan.welkor-part” podaje dla próbki 71 wartość, która nie jest liczbą (NaN)
negative distance|distance/part-0.welkor-part negative.welkor-part distance/part-2.welkor-part|1|Część „negative.welkor-part” podaje dla próbki 67 drogę hamowania nie większą od zera
TABLE

# What --shard and --merge must be given with: ARGS | what the usage error says.
while IFS='|' read -r name args message; do
    # shellcheck disable=SC2086
    "$program" margins $args >/dev/null 2>err.txt
    got=$?
    if [[ $got -ne 2 ]] || ! grep -qF -- "$message" err.txt; then
        fault "$name: exit $got (not 2), stderr: $(cat err.txt) (expected: $message)"
    fi
done <<'TABLE'
shard without output|--figure nq --shard 0/2|margins --shard needs --output
output without shard|--figure nq --output x.welkor-part|margins --output writes a shard's part
shard beyond count|--figure nq --shard 2/2 --output x.welkor-part|--shard takes K/N, N from 1 to 100000000 and K from 0 to N-1, not '2/2'
shard with format|--figure nq --shard 0/2 --output x.welkor-part --format json|a shard writes only its part
merge with a study option|--merge distance/part-0.welkor-part --figure nq|--merge takes the study from its parts: give no --figure
TABLE
[[ -e x.welkor-part ]] && fault "a refused call wrote x.welkor-part"

# A shard's part goes only where a part may go: a name without the part's
# ending, or a file that is there and is not a part, is refused before
# anything is computed and left as it was; a part that is there is
# replaced.
echo "wyniki, których nie wolno stracić" >important.txt
echo "notatki" >notes.welkor-part
while IFS='|' read -r name file message; do
    cp "$file" before.txt
    "$program" margins "${nq[@]}" --shard 0/7 --output "$file" >/dev/null 2>err.txt
    got=$?
    if [[ $got -ne 2 ]] || ! grep -qF -- "$message" err.txt; then
        fault "$name: exit $got (not 2), stderr: $(cat err.txt) (expected: $message)"
    fi
    cmp -s before.txt "$file" || fault "$name: $file was changed"
done <<'TABLE'
not a part's name|important.txt|--output 'important.txt': a part's file name ends with .welkor-part
over another file|notes.welkor-part|--output 'notes.welkor-part' is a file that is not a part of a study
TABLE
cp nq/part-1.welkor-part again.welkor-part
"$program" margins "${nq[@]}" --shard 0/7 --output again.welkor-part || fault "a part could not replace a part"
cmp -s again.welkor-part nq/part-0.welkor-part || fault "the part replaced is not shard 0's"

# A fleet in shards: the CSV of the shards one after another is the
# fleet's, with a shard of no file among them (4 shards of 3 files).
fleet=(--sheet "$vehicles/111A.json" --sheet "$vehicles/412Za-P.json" --sheet "$vehicles/111A-downhill.json")
"$program" assess "${fleet[@]}" --format csv >fleet.csv || fault "assess of the fleet failed"
: >fleet-shards.csv
for k in 0 1 2 3; do
    "$program" assess "${fleet[@]}" --format csv --shard "$k/4" >>fleet-shards.csv ||
        fault "assess --shard $k/4 failed"
done
cmp -s fleet.csv fleet-shards.csv || fault "the fleet's shards put together differ from the fleet"
[[ $(grep -c '^vehicle,' fleet-shards.csv) -eq 1 ]] || fault "the fleet's shards repeat the header"

# Margins of a fleet in shards, the same way: 3 files in 2 shards, and in 4
# with an empty one among them. The whole fleet's text is each vehicle's own
# study under a heading that names its file.
"$program" static --mass 60,5 --write-sheet wagon.json >/dev/null || fault "writing wagon.json failed"
margins_files=("$vehicles/111A.json" "$vehicles/412Za-P.json" wagon.json)
margins_study=(--figure nq --tolerance pressure=0,1 --tolerance mass=5% --samples 50 --jobs 2)
margins_fleet=()
for file in "${margins_files[@]}"; do
    margins_fleet+=(--sheet "$file")
done
margins_fleet+=("${margins_study[@]}")
: >margins-each.text
for file in "${margins_files[@]}"; do
    echo "== $file ==" >>margins-each.text
    "$program" margins --sheet "$file" "${margins_study[@]}" >>margins-each.text ||
        fault "margins of $file alone failed"
done
for format in text csv; do
    "$program" margins "${margins_fleet[@]}" --format "$format" >"margins-fleet.$format" ||
        fault "margins of the fleet, $format, failed"
    for shards in 2 4; do
        : >"margins-shards-$shards.$format"
        for ((k = 0; k < shards; k++)); do
            "$program" margins "${margins_fleet[@]}" --format "$format" --shard "$k/$shards" \
                >>"margins-shards-$shards.$format" || fault "margins --shard $k/$shards failed"
        done
        cmp -s "margins-fleet.$format" "margins-shards-$shards.$format" ||
            fault "margins, $format: the fleet's $shards shards put together differ from the fleet"
    done
done
[[ $(grep -c '^vehicle,' margins-shards-4.csv) -eq 1 ]] || fault "the margins shards repeat the header"
[[ $(wc -l <margins-fleet.csv) -eq 4 ]] || fault "margins of the fleet: not one row per vehicle"
cmp -s margins-each.text margins-fleet.text ||
    fault "margins of the fleet differ from each vehicle's study alone: $(diff margins-each.text margins-fleet.text | head -5)"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "shards merged byte for byte; refusals and fleet shards as expected"
