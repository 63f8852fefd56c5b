#!/usr/bin/env bash
# A margin study on a real one-node Slurm cluster started for the test:
# munged, slurmctld and slurmd from the Debian packages, every file of theirs
# in the test's own folder, listening on 127.0.0.1 only. The shards run as a
# job array through the shipped batch script (with the user's own --jobs),
# the merge as a job that waits for them with afterany. One shard fails, so
# the merge ends FAILED naming the samples without a part, and a shard
# submitted without an array says how to run it. That shard alone runs
# again, then merges start together: two into one result, one with a bad
# option into it too, one into a folder (refused) and one to standard
# output. The good ones must equal the study run in one process byte for
# byte, and nothing beside the result may be left or removed.
#
#   slurm_check.sh PROGRAM WORK BATCH_SCRIPT
#
# Exit 77 (skipped) with the reason when a cluster cannot be started here
# (not root, the daemons missing); whatever happens, the daemons are ended
# on exit.
set -uo pipefail

program=$1
work=$2
batch=$3
deadline=$((SECONDS + 240))

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    show_logs
    exit 1
}
show_logs() {
    for log in "$work"/log/*.log "$work"/jobs/*.out "$work"/jobs/*.err; do
        [[ -f $log ]] || continue
        echo "--- $log"
        tail -n 30 "$log"
    done
}

[[ $(id -u) -eq 0 ]] || skip "a Slurm node needs root to start its daemons"
for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs slurm-wlm and munge)"
done

rm -rf "$work"
mkdir -p "$work"/{munge,state,spool,log,jobs,parts,run}
chmod 700 "$work/munge"

pids=()
cleanup() {
    # Each daemon this test started, by its own process id.
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
    done
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Two free ports on the loopback.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
socks = [socket.socket() for _ in range(2)]
for s in socks: s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in socks])')

# munge: a key of its own and a socket in the test's folder.
mungekey --create --keyfile="$work/munge/munge.key" --force >/dev/null 2>&1 ||
    dd if=/dev/urandom of="$work/munge/munge.key" bs=1 count=1024 status=none
chmod 400 "$work/munge/munge.key"
socket="$work/munge/munge.socket"
munged --foreground --force --socket="$socket" --key-file="$work/munge/munge.key" \
    --pid-file="$work/run/munged.pid" --log-file="$work/log/munged.log" \
    --seed-file="$work/munge/munge.seed" &
pids+=($!)
for _ in $(seq 50); do
    [[ -S $socket ]] && break
    sleep 0.1
done
[[ -S $socket ]] || fail "munged did not start"

node=welkornode
# Room for the merges to run at once whatever the machine's cores: the node
# is taken as configured (config_overrides).
cpus=$(nproc)
((cpus >= 6)) || cpus=6
cat >"$work/slurm.conf" <<CONF
ClusterName=welkortest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/run/slurmctld.pid
SlurmdPidFile=$work/run/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
SlurmdParameters=config_overrides
SlurmdTimeout=60
InactiveLimit=0
KillWait=5
NodeName=$node NodeAddr=127.0.0.1 NodeHostname=localhost CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
# The daemons take their configuration from SLURM_CONF; none of the
# machine's own Slurm files is read or changed.
slurmctld -D -i -f "$SLURM_CONF" >>"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" >>"$work/log/slurmd.out" 2>&1 &
pids+=($!)

idle=
while ((SECONDS < deadline)); do
    state=$(sinfo -h -N -o '%T' 2>/dev/null | head -n 1)
    if [[ $state == idle* ]]; then
        idle=yes
        break
    fi
    sleep 1
done
[[ -n $idle ]] || fail "the node did not come up (state: '${state:-none}')"
echo "one-node cluster up: $(sinfo -h -o '%P %a %D %T')"

# The study: a distance, three tolerances, the friction's scatter.
study=(--figure distance@100 --tolerance pressure=0,1 --tolerance mass=5%
       --tolerance rigging-ratio=2%:normal --limit 700 --samples 300 --seed 7)
export LC_ALL=pl_PL.UTF-8 WELKOR_CLI="$program"
"$program" margins "${study[@]}" --jobs 1 --format text >"$work/one-process.txt" ||
    fail "the one-process study failed"
grep -q "Monte Carlo" "$work/one-process.txt" || fail "the one-process run printed no study"

# A job's line from scontrol (one per task of an array, JOB_K names task K).
job_line() {
    scontrol show job -o "$1" 2>/dev/null
}
# Until each job has ended; a job that stays pending on a dependency that
# can never be met fails the test at once.
wait_ended() {
    local job line
    for job in "$@"; do
        while :; do
            line=$(job_line "$job")
            [[ $line =~ JobState=(PENDING|CONFIGURING|RUNNING|COMPLETING|SUSPENDED) ]] || break
            [[ $line != *Reason=DependencyNeverSatisfied* ]] ||
                fail "job $job stays pending: its dependency can never be met"
            ((SECONDS < deadline)) || fail "job $job did not end in time"
            sleep 0.5
        done
    done
}
# expect_job JOB STATE EXIT [FILE TEXT]: the job ended in STATE with EXIT,
# and FILE (its output) holds TEXT.
expect_job() {
    local line
    line=$(job_line "$1")
    [[ $line == *" JobState=$2 "* && $line == *" ExitCode=$3:0 "* ]] ||
        fail "job $1 should have ended $2 with exit $3: $(grep -oE 'JobState=[A-Z_]+|ExitCode=[0-9:]+' <<<"$line" | paste -sd ' ')"
    if (($# > 3)); then
        grep -qF -- "$5" "$4" || fail "job $1 did not say \"$5\" in $4"
    fi
}

cd "$work/jobs" || fail "no jobs folder"
mkdir -p "$work/result"
shards=3
parts=$work/parts
result=$work/result/merged.txt

# The shards with the user's own --jobs; shard 1 cannot write its part (a
# folder stands where its file would go) and fails. The merge waits for the
# array with afterany, so it runs, finds part 1 missing and fails. A shard
# submitted without an array has no task number and says how to run it.
mkdir "$parts/part-1.welkor-part"
array=$(sbatch --parsable --array=0-$((shards - 1)) --cpus-per-task=1 -o 'shard-%a.out' \
    "$batch" shard "$shards" "$parts" -- "${study[@]}" --jobs 1) || fail "sbatch of the array failed"
merge=$(sbatch --parsable --dependency=afterany:"$array" -o merge-failed.out \
    "$batch" merge "$parts" "$result" --format text) || fail "sbatch of the merge failed"
lone=$(sbatch --parsable -o lone-shard.out \
    "$batch" shard "$shards" "$parts" -- "${study[@]}") || fail "sbatch of the lone shard failed"
echo "array job $array, merge job $merge, shard without an array $lone"
wait_ended "$array" "$merge" "$lone"
expect_job "${array}_0" COMPLETED 0
expect_job "${array}_2" COMPLETED 0
expect_job "${array}_1" FAILED 2
expect_job "$merge" FAILED 2 merge-failed.out "Brakuje części, która obejmuje próbki od 101 do 200 (z 300)"
expect_job "$merge" FAILED 2 merge-failed.out "(są części: 0 2); wyniku nie zapisano"
expect_job "$lone" FAILED 2 lone-shard.out "sbatch --array=0-2 welkor-margins.sbatch shard 3"
[[ -z $(ls -A "$work/result") ]] || fail "the failed merge left files: $(ls -A "$work/result")"
echo "shard 1 failed: the merge ended FAILED saying which samples lack a part"

# Shard 1 runs again alone (on the job's cores: no --jobs), then the merges
# start together: two into one result, one with an option a merge does not
# take into the same result, one into a folder and one to standard output.
# A file beside the result that belongs to no merge stays as it is.
rmdir "$parts/part-1.welkor-part"
echo "not a merge's" >"$result.partial"
again=$(sbatch --parsable --array=1 -o 'again-%a.out' \
    "$batch" shard "$shards" "$parts" -- "${study[@]}") || fail "sbatch of shard 1 failed"
# merge_job OUTPUT DEST [OPTIONS]: a merge of the parts into DEST that waits
# for shard 1, its output in OUTPUT.out (standard error in OUTPUT.err).
merge_job() {
    sbatch --parsable --dependency=afterany:"$again" -o "$1.out" -e "$1.err" \
        "$batch" merge "$parts" "${@:2}"
}
good1=$(merge_job merge-1 "$result" --format text) || fail "sbatch of the first merge failed"
good2=$(merge_job merge-2 "$result" --format text) || fail "sbatch of the second merge failed"
bad=$(merge_job merge-bad "$result" --format text --samples 5) ||
    fail "sbatch of the merge with --samples failed"
folder=$(merge_job merge-folder "$work/result" --format text) ||
    fail "sbatch of the merge into a folder failed"
stdout=$(merge_job merge-stdout - --format text) || fail "sbatch of the merge to - failed"
wait_ended "$again" "$good1" "$good2" "$bad" "$folder" "$stdout"
expect_job "${again}_1" COMPLETED 0
expect_job "$good1" COMPLETED 0
expect_job "$good2" COMPLETED 0
expect_job "$bad" FAILED 2 merge-bad.err "give no --samples"
expect_job "$folder" FAILED 2 merge-folder.err "to folder: podaj nazwę pliku"
expect_job "$stdout" COMPLETED 0
cmp "$work/one-process.txt" "$result" || fail "the merged study differs from the one-process run"
cmp "$work/one-process.txt" merge-stdout.out || fail "the merge to standard output differs"
beside=$(find "$work/result" -mindepth 1 -printf '%P\n' | sort | paste -sd ' ')
[[ $beside == "merged.txt merged.txt.partial" && $(cat "$result.partial") == "not a merge's" ]] ||
    fail "the merges left or removed files beside the result: $beside"
echo "shard 1 run again, then the merges: equal to the one-process run ($(wc -c <"$result") bytes)"
echo "--- the cluster's log (slurmctld)"
grep -E "_slurm_rpc_submit_batch_job|job_complete|sched: Allocate" "$work/log/slurmctld.log" | tail -n 20
exit 0
