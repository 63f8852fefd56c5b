#!/usr/bin/env bash
# A margin study on a real one-node Slurm cluster started for the test:
# munged, slurmctld and slurmd from the Debian packages, every file of theirs
# in the test's own folder, listening on 127.0.0.1 only. The shards run as a
# job array through the shipped batch script, the merge as a job that
# depends on them; the merged output must equal the study run in one process
# byte for byte. Then one shard's part is removed and that shard alone is
# run again, and the merge again gives the same output.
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
    for log in "$work"/log/*.log "$work"/jobs/*.out; do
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
cpus=$(nproc)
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

cd "$work/jobs" || fail "no jobs folder"
shards=3
array=$(sbatch --parsable --array=0-$((shards - 1)) --cpus-per-task=1 -o 'shard-%a.out' \
    "$batch" shard "$shards" "$work/parts" -- "${study[@]}") || fail "sbatch of the array failed"
merge=$(sbatch --parsable --dependency=afterok:"$array" -o merge.out \
    "$batch" merge "$work/parts" "$work/merged.txt" --format text) || fail "sbatch of the merge failed"
echo "array job $array, merge job $merge"

wait_for() {
    local file=$1 job=$2
    while ((SECONDS < deadline)); do
        [[ -f $file ]] && return 0
        if ! squeue -h -j "$job" 2>/dev/null | grep -q .; then
            sleep 1
            [[ -f $file ]] && return 0
            return 1
        fi
        sleep 1
    done
    return 1
}
wait_for "$work/merged.txt" "$merge" || fail "the merge job wrote no result"
ls -l "$work/parts"
cmp "$work/one-process.txt" "$work/merged.txt" || fail "the merged study differs from the one-process run"
echo "merged output equals the one-process run ($(wc -c <"$work/merged.txt") bytes)"

# A failed shard runs again alone, and the merge gives the same output.
rm -f "$work/parts/part-1.welkor-part" "$work/merged.txt"
again=$(sbatch --parsable --array=1 -o 'again-%a.out' \
    "$batch" shard "$shards" "$work/parts" -- "${study[@]}") || fail "sbatch of shard 1 failed"
merge=$(sbatch --parsable --dependency=afterok:"$again" -o merge-again.out \
    "$batch" merge "$work/parts" "$work/merged.txt" --format text) || fail "sbatch of the merge failed"
wait_for "$work/merged.txt" "$merge" || fail "the merge after shard 1 ran again wrote no result"
cmp "$work/one-process.txt" "$work/merged.txt" || fail "the merge after shard 1 ran again differs"
echo "shard 1 run again alone: merged output still equal"
echo "--- the cluster's log (slurmctld)"
grep -E "_slurm_rpc_submit_batch_job|job_complete|sched: Allocate" "$work/log/slurmctld.log" | tail -n 20
exit 0
