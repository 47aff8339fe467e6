#!/usr/bin/env bash
# Builds the tests with a sanitizer and runs them as ./test does, against a
# throwaway server:
#   scripts/sanitize.sh address [ctest arguments]   AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/sanitize.sh thread  [ctest arguments]   ThreadSanitizer
# e.g. scripts/sanitize.sh thread -R 'tst_grid|tst_sqlquery'. Each kind builds in a folder of its
# own (build-address, build-thread), beside ./test's. ARVELON_JOBS and ARVELON_TEST_TARGETS work as
# for ./test. A report fails the test that made it. Suppressions (scripts/sanitize/*.supp) name
# only functions of libraries outside this tree, each with its reason, and never a whole library
# our code hands memory of its own to; the program's own code is never suppressed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
kind="${1:-}"
[ $# -gt 0 ] && shift
supp="$root/scripts/sanitize"
case "$kind" in
  address)
    flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
    # The first report ends the test program, with the stack that made it.
    # Qt's libraries keep no frame pointers: an allocation's stack is taken from the unwind
    # tables (fast_unwind_on_malloc=0), or it would end at the first Qt frame and a leak inside
    # Qt could be told by no more than the allocator it called (about twice as slow).
    export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=0:strict_string_checks=0:suppressions=$supp/asan.supp"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
    slower=4
    ;;
  thread)
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    # Every report is printed; the program then ends with status 66, which fails its test.
    export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:history_size=4:suppressions=$supp/tsan.supp"
    slower=10
    # Qt starts a program (QProcess) through a clone that shares the memory, which this
    # ThreadSanitizer takes for a fork: scripts/sanitize/vforkclone.c hands such a clone to the
    # C library, or the rest of that test would go unchecked (see there). Qt's painting hands
    # slices of a large fill to its own pool behind a lock this ThreadSanitizer cannot see:
    # scripts/sanitize/inlinepool.cpp runs each on the thread that gives it (see there).
    mkdir -p "$root/build-$kind"
    cc -O2 -shared -fPIC -o "$root/build-$kind/vforkclone.so" "$supp/vforkclone.c" -ldl
    c++ -O2 -shared -fPIC -o "$root/build-$kind/inlinepool.so" "$supp/inlinepool.cpp"
    export LD_PRELOAD="$root/build-$kind/vforkclone.so:$root/build-$kind/inlinepool.so${LD_PRELOAD:+:$LD_PRELOAD}"
    ;;
  *)
    echo "usage: scripts/sanitize.sh address|thread [ctest arguments]" >&2
    exit 2
    ;;
esac
# -O1 keeps a sanitized test within its time; frames stay readable.
flags="$flags -O1 -g"
export ARVELON_TEST_BUILD="$root/build-$kind"
mkdir -p "$ARVELON_TEST_BUILD"
# The flags as a cache file read at every configure: they hold spaces, which
# ARVELON_CMAKE_ARGS (split at blanks) cannot carry.
cat >"$ARVELON_TEST_BUILD/sanitize.cmake" <<CMAKE
set(CMAKE_CXX_FLAGS "$flags" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS "$flags" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS "${flags%% *}" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS "${flags%% *}" CACHE STRING "" FORCE)
set(ARVELON_TEST_TIMEOUT $((600 * slower)) CACHE STRING "" FORCE)
CMAKE
export ARVELON_CMAKE_ARGS="-C $ARVELON_TEST_BUILD/sanitize.cmake"
exec "$root/test" "$@"
