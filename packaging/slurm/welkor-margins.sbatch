#!/usr/bin/env bash
# A margin study on a Slurm cluster: the shards as a job array, then a job
# that merges their parts once every shard has ended, well or not. The merge
# waits with afterany rather than afterok: a shard that failed would leave an
# afterok merge pending for ever, while this merge runs, finds that part
# missing and fails saying so.
#
#   jobid=$(sbatch --parsable --array=0-9 welkor-margins.sbatch shard 10 parts -- \
#               --sheet wagon.wag --figure distance@100 --tolerance pressure=0,1 --samples 100000000)
#   sbatch --dependency=afterany:$jobid welkor-margins.sbatch merge parts result.txt --format text
#
# shard N DIR -- OPTIONS: the array's task K (SLURM_ARRAY_TASK_ID, from 0)
#   computes shard K of N of `welkor-cli margins OPTIONS` into
#   DIR/part-K.welkor-part, on the cores the job has on its node unless
#   OPTIONS give --jobs. N is given and not read from the array, so that a
#   shard that failed runs again alone: sbatch --array=K welkor-margins.sbatch
#   shard N DIR -- OPTIONS (the same options), then the merge again.
# merge DIR RESULT [OPTIONS]: joins the parts DIR/part-*.welkor-part into
#   RESULT (--format, --plot, --jobs and --decimal-separator as margins takes
#   them). RESULT is written beside itself under a name of its own
#   (RESULT.XXXXXX.partial) and takes its name only when the merge succeeded,
#   so merges into one RESULT at the same time never meet and a merge that
#   fails leaves every other file as it was. `-` is standard output (the
#   job's output file); a FIFO or a device is written into; a folder is
#   refused (name the file in it). welkor-cli refuses parts of another study
#   and a range missing or given twice, so the merge after a shard that
#   failed ends with the samples its part would have held.
#
# WELKOR_CLI names the program (default: welkor-cli on the PATH).
#SBATCH --job-name=welkor-margins
#SBATCH --ntasks=1
# shellcheck disable=SC1111 # the messages quote names in Polish, „so”
set -euo pipefail

cli=${WELKOR_CLI:-welkor-cli}
usage="użycie: welkor-margins.sbatch shard N DIR -- OPTIONS | merge DIR RESULT [OPTIONS]"

# die STATUS TEXT: TEXT on standard error, then the exit.
die() {
    echo "welkor-margins: $2" >&2
    exit "$1"
}

mode=${1:-}
case $mode in
    shard)
        [[ $# -ge 4 && $4 == -- ]] || die 2 "$usage"
        shards=$2
        dir=$3
        shift 4
        [[ $shards =~ ^[1-9][0-9]{0,8}$ ]] ||
            die 2 "liczba części N to liczba całkowita od 1, nie „$shards”; $usage"
        task=${SLURM_ARRAY_TASK_ID:-}
        if [[ -z $task ]]; then
            die 2 "nie wiadomo, którą część policzyć: brak numeru zadania tablicy \
(SLURM_ARRAY_TASK_ID). Części liczy tablica zadań: sbatch --array=0-$((shards - 1)) \
welkor-margins.sbatch shard $shards $dir -- OPTIONS; jedną część K jeszcze raz: \
sbatch --array=K … z tymi samymi opcjami."
        fi
        if ! [[ $task =~ ^(0|[1-9][0-9]{0,8})$ ]] || ((task >= shards)); then
            die 2 "zadanie tablicy $task nie jest żadną z części od 0 do $((shards - 1)); \
podaj sbatch --array w tym zakresie."
        fi
        # The job's cores, unless the study's options say how many threads.
        jobs=(--jobs "${SLURM_CPUS_ON_NODE:-1}")
        for option in "$@"; do
            [[ $option == -- ]] && break
            if [[ $option == --jobs || $option == --jobs=* ]]; then
                jobs=()
                break
            fi
        done
        mkdir -p -- "$dir"
        exec "$cli" margins "$@" "${jobs[@]}" --shard "$task/$shards" \
            --output "$dir/part-$task.welkor-part"
        ;;
    merge)
        [[ $# -ge 3 ]] || die 2 "$usage"
        dir=$2
        result=$3
        shift 3
        if [[ $result != - && ( -d $result || $result == */ ) ]]; then
            die 2 "wynik „$result” to folder: podaj nazwę pliku, np. ${result%/}/wynik.txt."
        fi
        folder=$(dirname -- "$result")
        [[ -d $folder ]] || die 2 "nie ma folderu „$folder”, w którym miałby stanąć wynik „$result”."
        parts=()
        numbers=()
        for part in "$dir"/part-*.welkor-part; do
            [[ -f $part ]] || continue
            parts+=("$part")
            number=${part##*/part-}
            numbers+=("${number%.welkor-part}")
        done
        ((${#parts[@]})) ||
            die 1 "w folderze „$dir” nie ma żadnej części (part-*.welkor-part): żadne zadanie \
tablicy jej nie zapisało; zobacz ich wyjście i uruchom je jeszcze raz."
        # What welkor-cli said stands above; this names the parts found and
        # the way on when one is missing.
        refused() {
            local found
            found=$(printf '%s\n' "${numbers[@]}" | sort -n | paste -sd ' ')
            echo "welkor-margins: części z folderu „$dir” nie połączono (są części: $found); \
wyniku nie zapisano. Jeśli brak części K, bo jej zadanie się nie udało, policz ją jeszcze raz \
(sbatch --array=K welkor-margins.sbatch shard N $dir -- z tymi samymi opcjami), a potem połącz \
części ponownie." >&2
            exit "$1"
        }
        if [[ $result == - ]]; then
            "$cli" margins --merge "${parts[@]}" "$@" || refused "$?"
            exit 0
        fi
        if [[ -p $result || -c $result ]]; then
            "$cli" margins --merge "${parts[@]}" "$@" >"$result" || refused "$?"
            exit 0
        fi
        # A name of this merge's own beside the result: another merge into
        # the same result, or one that fails, never touches it.
        partial=$(mktemp --suffix=.partial -- "$result.XXXXXX") ||
            die 1 "nie można utworzyć pliku tymczasowego obok wyniku „$result”."
        trap 'rm -f -- "$partial"' EXIT
        trap 'exit 143' TERM
        trap 'exit 130' INT
        "$cli" margins --merge "${parts[@]}" "$@" >"$partial" || refused "$?"
        # mktemp makes the file for its owner alone; the result is made as
        # any other file, under the umask.
        chmod -- "$(printf '%o' $((0666 & ~$(umask))))" "$partial"
        mv -f -- "$partial" "$result"
        trap - EXIT
        ;;
    *)
        die 2 "$usage"
        ;;
esac
