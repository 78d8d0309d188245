#!/bin/sh
# Builds everything and runs every test. Tests that need a display run under a private Xvfb.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export CCACHE_SLOPPINESS=time_macros
: "${CCACHE_DIR:=$PWD/.cache/ccache}"
export CCACHE_DIR
jobs="$(nproc)"

configure() {
    dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
}

# Everything in the configuration that ships (-O3): the plug-in with its host tests, the unit
# tests and the benchmarks. The plug-in script builds in the same folder.
configure build-release -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=ON
cmake --build build-release -j"$jobs"

# The unit tests in Debug, where the framework's assertions hold, under the address and
# undefined-behaviour sanitizers.
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZERS=address,undefined -DQM_BUILD_BENCHMARKS=OFF
cmake --build build-asan --target QuillmoorTests -j"$jobs"

# The unit tests under ThreadSanitizer, which runs the suites whose names end in "Threads" (the
# check ThreadedTestsAreNamedForThreadSanitizer keeps every test that starts threads among them).
configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZERS=thread -DQM_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --target QuillmoorTests -j"$jobs"
TSAN_OPTIONS="halt_on_error=1" setarch "$(uname -m)" -R \
    build-tsan/tests/QuillmoorTests --gtest_brief=1 --gtest_filter='*Threads.*'

# JUCE looks up window-manager atoms that a bare Xvfb lacks; -noreset keeps the ones interned here.
# The unit binary under the sanitizers (tests that need a display run there too), then every test
# of the Release build through ctest, whose summary line ends the run.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" sh -c '
    tests/x11-intern-atoms.sh &&
    echo "Unit tests, address and undefined-behaviour sanitizers:" &&
    UBSAN_OPTIONS=print_stacktrace=1 build-asan/tests/QuillmoorTests --gtest_brief=1 &&
    ctest --test-dir build-release --output-on-failure --no-label-summary -j"$(nproc)"'
