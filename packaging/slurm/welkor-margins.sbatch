#!/usr/bin/env bash
# A margin study on a Slurm cluster: the shards as a job array, then a job
# that merges their parts once every shard has ended well.
#
#   jobid=$(sbatch --parsable --array=0-9 welkor-margins.sbatch shard 10 parts -- \
#               --sheet wagon.wag --figure distance@100 --tolerance pressure=0,1 --samples 100000000)
#   sbatch --dependency=afterok:$jobid welkor-margins.sbatch merge parts result.txt --format text
#
# shard N DIR -- OPTIONS: the array's task K (SLURM_ARRAY_TASK_ID, from 0)
#   computes shard K of N of `welkor-cli margins OPTIONS` into
#   DIR/part-K.welkor-part. N is given and not read from the array, so that
#   a shard that failed runs again alone: sbatch --array=K welkor-margins.sbatch
#   shard N DIR -- OPTIONS (the same options), then the merge again.
# merge DIR RESULT [OPTIONS]: joins DIR/part-*.welkor-part into RESULT
#   (--format, --plot and --decimal-separator as margins takes them); RESULT
#   takes its name only when the merge succeeded. welkor-cli refuses parts
#   of another study, a missing or a repeated range.
#
# WELKOR_CLI names the program (default: welkor-cli on the PATH).
#SBATCH --job-name=welkor-margins
#SBATCH --ntasks=1
set -euo pipefail

cli=${WELKOR_CLI:-welkor-cli}
mode=${1:-}
case $mode in
    shard)
        [[ $# -ge 4 && $4 == -- ]] || { echo "usage: shard N DIR -- OPTIONS" >&2; exit 2; }
        shards=$2
        dir=$3
        shift 4
        : "${SLURM_ARRAY_TASK_ID:?run the shards as a job array: sbatch --array=0-$((shards - 1))}"
        mkdir -p "$dir"
        exec "$cli" margins "$@" --jobs "${SLURM_CPUS_ON_NODE:-1}" \
            --shard "$SLURM_ARRAY_TASK_ID/$shards" \
            --output "$dir/part-$SLURM_ARRAY_TASK_ID.welkor-part"
        ;;
    merge)
        [[ $# -ge 3 ]] || { echo "usage: merge DIR RESULT [OPTIONS]" >&2; exit 2; }
        dir=$2
        result=$3
        shift 3
        shopt -s nullglob
        parts=("$dir"/part-*.welkor-part)
        ((${#parts[@]})) || { echo "no part-*.welkor-part in $dir" >&2; exit 1; }
        status=0
        "$cli" margins --merge "${parts[@]}" "$@" >"$result.partial" || status=$?
        if ((status != 0)); then
            rm -f "$result.partial"
            exit "$status"
        fi
        mv -f "$result.partial" "$result"
        ;;
    *)
        echo "usage: welkor-margins.sbatch shard N DIR -- OPTIONS | merge DIR RESULT [OPTIONS]" >&2
        exit 2
        ;;
esac
