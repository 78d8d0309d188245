#!/bin/sh
# Builds everything and runs every test. Tests that need a display run under a private Xvfb.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# pch_defines: the precompiled framework headers may be cached too.
export CCACHE_SLOPPINESS=time_macros,pch_defines
: "${CCACHE_DIR:=$PWD/.cache/ccache}"
export CCACHE_DIR
jobs="$(nproc)"

configure() {
    dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
}

# Everything in Debug: the unit tests, the plug-in with its host tests, the benchmarks.
configure build -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$jobs"

# The unit tests again in the configuration that ships (-O3), where the optimiser and the speed of
# the code can expose what Debug hides. The plug-in script builds in the same folder.
configure build-release -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=ON
cmake --build build-release --target QuillmoorTests -j"$jobs"

# The unit tests under the address and undefined-behaviour sanitizers.
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZERS=address,undefined -DQM_BUILD_BENCHMARKS=OFF
cmake --build build-asan --target QuillmoorTests -j"$jobs"

# The same unit tests under ThreadSanitizer, for the tests that exercise threads.
configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZERS=thread -DQM_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --target QuillmoorTests -j"$jobs"
TSAN_OPTIONS="halt_on_error=1" setarch "$(uname -m)" -R \
    build-tsan/tests/QuillmoorTests --gtest_filter='Concurrency*:GuardedPointer*:KeyboardMidiFifo*:SampleStore*:*RendersSeeOneWholeSample*:RecorderThreads*:UiKitBinding*:UiKitControlsThreads*:EditorLifetime*:ViewsEnvelope*:ViewsCurve*:ViewsMotionSequencer*:PerformancePanel.*Thread*:PerformancePanel.ProcessorReports*:FilterControl.TypeChange*:ViewsSampleHandOver*:EditorRefreshThreads*:ViewsXYMidi*:ViewsStepSequencer*:ViewsMutablePanel*:ProductEditorLifetime*:ProductEditor.SamplePositionsFromAnotherThread*:HeaderUpdateCheck*'

# JUCE looks up window-manager atoms that a bare Xvfb lacks; -noreset keeps the ones interned here.
# The whole unit binary in Release and under the sanitizers (tests that need a display run there
# too), then every test of the Debug build through ctest, whose summary line ends the run.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" sh -c '
    tests/x11-intern-atoms.sh &&
    echo "Unit tests, Release:" &&
    build-release/tests/QuillmoorTests --gtest_brief=1 &&
    echo "Unit tests, address and undefined-behaviour sanitizers:" &&
    UBSAN_OPTIONS=print_stacktrace=1 build-asan/tests/QuillmoorTests --gtest_brief=1 &&
    ctest --test-dir build --output-on-failure --no-label-summary -j"$(nproc)"'
