# Shared by scripts/fuzz, scripts/fuzz-long and scripts/fuzz-merge: builds the
# fuzz targets with clang (libFuzzer, ASan, UBSan) and knows where each
# target's kept corpus, regressions, options and seeds are.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

FUZZ_SRC="$ROOT/tests/fuzz"
FUZZ_BUILD="${LORVANE_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
# Corpus folders a long campaign keeps between runs, for scripts/fuzz-merge.
FUZZ_CAMPAIGN="$FUZZ_BUILD/campaign"
FUZZ_FINDINGS="$FUZZ_BUILD/findings"
SHARED_CORPUS="$ROOT/../shared/corpus"
# A run of a target frees at most a few hundred kilobytes, so a quarantine of
# 64 MB still holds what the last hundred runs freed for the use-after-free
# check, and a fuzzing process stays near 200 MB instead of 1 GB: a campaign
# with a process per core fits beside other work.
export ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

build_fuzz_targets() {
    ensure_packages clang cmake ninja-build
    # libFuzzer and the sanitizer runtimes come with the compiler-rt package of
    # the installed clang (libclang-rt-14-dev on Debian 12), not with clang itself.
    local major probe
    major="$(clang++ -dumpversion | cut -d. -f1)"
    ensure_packages "libclang-rt-$major-dev"
    probe="$(mktemp -d)"
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
        >"$probe/probe.cpp"
    if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
        2>"$probe/log"; then
        cat "$probe/log" >&2
        echo "clang++ cannot link libFuzzer; is libclang-rt-$major-dev installed?" >&2
        rm -rf "$probe"
        exit 2
    fi
    rm -rf "$probe"
    CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DLORVANE_CORE_ONLY=ON -DLORVANE_FUZZ=ON \
        -DLORVANE_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all" \
        >/dev/null
    cmake --build "$FUZZ_BUILD" --parallel >/dev/null
}

# Sets the array `targets` to the targets named, or to every target.
select_fuzz_targets() {
    targets=("$@")
    if [ ${#targets[@]} -eq 0 ]; then
        local f
        for f in "$FUZZ_SRC"/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
    fi
}

fuzz_binary() {
    echo "$FUZZ_BUILD/tests/fuzz/$1"
}

# Sets the array `flags` to the target's libFuzzer flags: the common ones,
# then those of tests/fuzz/TARGET.options (one a line), which win.
fuzz_flags() {
    flags=(-max_len=4096 -timeout=10 -rss_limit_mb=2048 "-dict=$FUZZ_SRC/pcad.dict")
    local extra=()
    if [ -f "$FUZZ_SRC/$1.options" ]; then
        mapfile -t extra < <(grep -v -e '^#' -e '^[[:space:]]*$' "$FUZZ_SRC/$1.options")
    fi
    flags+=("${extra[@]}")
}

# The kept corpus of a target (it may not exist yet).
kept_corpus() {
    echo "$FUZZ_SRC/corpus/$1"
}

# Copies the seed inputs into the folder: the test fixtures and, when present,
# the shared corpus (read only from there, never copied into the repository).
fuzz_seeds() {
    find "$ROOT/tests/fixtures" -type f -size -1M -exec cp {} "$1/" \; 2>/dev/null || true
    if [ -d "$SHARED_CORPUS" ]; then
        find "$SHARED_CORPUS" -type f ! -name '*.md' -size -2M -exec cp {} "$1/" \; 2>/dev/null || true
    fi
    [ -n "$(ls -A "$1")" ] || printf 'ACCEL_ASCII\r\n(net "A")\r\n' >"$1/minimal"
}

# Replays the inputs that once broke the target; the output goes to the log.
replay_regressions() {
    local regress="$FUZZ_SRC/regressions/$1"
    if [ -d "$regress" ] && [ -n "$(ls -A "$regress")" ]; then
        "$(fuzz_binary "$1")" "$regress"/* >"$2" 2>&1
    fi
}

# A folder for the scratch files of the targets, in memory where the system
# has such a folder: a file written and read for every input costs several
# times more on a disk's file system.
fuzz_scratch_dir() {
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then
        mktemp -d -p /dev/shm lorvane-fuzz.XXXXXX
    else
        mktemp -d
    fi
}
