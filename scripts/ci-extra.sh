#!/usr/bin/env bash
# The checks beyond the ordinary test run:
#   asan  every CTest test but those labelled slow once more, built with
#         AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/); any
#         report fails the run. The slow ones are stops that run away or never
#         end: millions of steps of the code the quick tests already run, which
#         take minutes each under the sanitizers; the plain run has them.
#   tsan  the core tests but the slow ones, built with ThreadSanitizer
#         (build-tsan/): the test
#         run computes a sweep's stops, the assessment a fleet's vehicles, a
#         margin study its tolerance band and Monte Carlo samples, on several
#         threads; any report fails the run. (Qt's own libraries are not
#         built for it, so the tests that load Qt stay with the other
#         sanitizers.)
#   fuzz  the libFuzzer targets, built with clang (build-fuzz/), each run for
#         a bounded time on a copy of its seed corpus, one target on each
#         core; any crash, sanitizer report, time-out or memory blow-up fails
#         the run.
# Usage: scripts/ci-extra.sh [asan|tsan|fuzz|all]   (default all)
# WELKOR_FUZZ_SECONDS sets the time per fuzz target (default 30),
# WELKOR_FUZZ_SEED the seed of its input generator (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

# The instrumented builds keep the line tables a report's stack needs and
# leave out the rest of the debugging information: the same code, made in
# about three quarters of the time.
instrumented_flags=-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

what=${1:-all}
jobs=$(nproc)
fuzz_seconds=${WELKOR_FUZZ_SECONDS:-30}
# A fixed seed makes a CI run repeatable: the same inputs in the same order.
# WELKOR_FUZZ_SEED=0 lets libFuzzer pick one, for longer runs by hand.
fuzz_seed=${WELKOR_FUZZ_SEED:-1}

run_asan() {
    local dir=build-asan
    # float-cast-overflow is not part of "undefined": it checks every
    # conversion of a floating-point value to an integer.
    local sanitize="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$instrumented_flags" \
        -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
        -DWELKOR_BENCH=OFF >/dev/null
    cmake --build "$dir" -j "$jobs"

    # Every report ends its process (-fno-sanitize-recover, halt_on_error)
    # and so fails its test. Besides, AddressSanitizer and LeakSanitizer
    # write their reports to files and CTest keeps every test's output, so a
    # report from a process whose exit status is lost still fails the run.
    local logs="$PWD/$dir/sanitizer-logs"
    local suppressions="$PWD/scripts/lsan-suppressions.txt"
    rm -rf "$logs"
    mkdir -p "$logs"
    local status=0
    (
        cd "$dir"
        ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$logs/asan" \
            UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1" \
            LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" \
            ctest --output-on-failure -j "$jobs" -LE slow
    ) || status=$?
    if compgen -G "$logs/*" >/dev/null; then
        echo "Sanitizer reports:"
        cat "$logs"/*
        status=1
    fi
    if grep -E -n 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)' \
        "$dir/Testing/Temporary/LastTest.log"; then
        status=1
    fi
    if ((status != 0)); then
        echo "FAILED: test suite under AddressSanitizer/UndefinedBehaviorSanitizer"
        return 1
    fi
    echo "Test suite under AddressSanitizer/UndefinedBehaviorSanitizer: no reports"
}

run_tsan() {
    local dir=build-tsan
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$instrumented_flags" \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" -DWELKOR_BENCH=OFF >/dev/null
    cmake --build "$dir" -j "$jobs" --target core_tests
    local slow
    slow=$(cat "$dir/tests/slow_core_tests.filter")
    if ! TSAN_OPTIONS="halt_on_error=1" "$dir/tests/core_tests" --gtest_brief=1 \
        --gtest_filter="-$slow"; then
        echo "FAILED: core tests under ThreadSanitizer"
        return 1
    fi
    echo "Core tests under ThreadSanitizer: no reports"
}

# fuzz_one DIR TARGET: one libFuzzer target on a copy of its seed corpus;
# its log, its reproducers and its exit status go to DIR/fuzz-run/TARGET.
fuzz_one() {
    local dir=$1 target=$2
    local work="$dir/fuzz-run/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp -r "fuzz/corpus/$target/." "$work/corpus/"
    local dict=()
    if [ -f "fuzz/$target.dict" ]; then
        dict=(-dict="fuzz/$target.dict")
    fi
    local status=0
    "$dir/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -seed="$fuzz_seed" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
        -artifact_prefix="$work/artifacts/" "$work/corpus" 2>"$work/log" || status=$?
    echo "$status" >"$work/status"
}

run_fuzz() {
    local dir=build-fuzz
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$instrumented_flags" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DWELKOR_FUZZ=ON -DWELKOR_BUILD_TESTS=OFF -DWELKOR_BUILD_WINDOW=OFF \
        -DWELKOR_BENCH=OFF >/dev/null
    cmake --build "$dir" -j "$jobs" --target welkor_fuzz_targets

    # The targets run side by side, one on each core; each is a single
    # process, and its report is read when all have ended, in their order.
    local targets=()
    for corpus in fuzz/corpus/*/; do
        targets+=("$(basename "$corpus")")
    done
    echo "== ${#targets[@]} fuzz targets for ${fuzz_seconds}s each, $jobs at a time"
    local running=0
    for target in "${targets[@]}"; do
        if ((running >= jobs)); then
            wait -n || true
            running=$((running - 1))
        fi
        fuzz_one "$dir" "$target" &
        running=$((running + 1))
    done
    wait || true

    local failed=()
    for target in "${targets[@]}"; do
        local work="$dir/fuzz-run/$target"
        echo "== fuzz_$target"
        grep -E '^stat::(number_of_executed_units|new_units_added|slowest_unit_time_sec|peak_rss_mb)' "$work/log" || true
        if [[ $(cat "$work/status" 2>/dev/null) != 0 ]] || compgen -G "$work/artifacts/*" >/dev/null; then
            tail -n 60 "$work/log"
            echo "Reproducers: $(ls "$work/artifacts")"
            failed+=("$target")
        fi
    done
    if ((${#failed[@]})); then
        echo "FAILED: fuzz targets ${failed[*]} (reproducers under $dir/fuzz-run/<target>/artifacts)"
        return 1
    fi
    echo "Fuzz targets: no findings"
}

case $what in
    asan) run_asan ;;
    tsan) run_tsan ;;
    fuzz) run_fuzz ;;
    all)
        run_asan
        run_tsan
        run_fuzz
        ;;
    *)
        echo "usage: $0 [asan|tsan|fuzz|all]" >&2
        exit 2
        ;;
esac
