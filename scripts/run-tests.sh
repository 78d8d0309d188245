#!/bin/sh
# Builds everything and runs every test. Tests that need a display run under a private Xvfb.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export CCACHE_SLOPPINESS=time_macros
: "${CCACHE_DIR:=$PWD/.cache/ccache}"
export CCACHE_DIR

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build build -j"$(nproc)"

# The same unit tests under ThreadSanitizer, for the tests that exercise threads.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZERS=thread \
    -DQM_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build build-tsan --target QuillmoorTests -j"$(nproc)"
TSAN_OPTIONS="halt_on_error=1" setarch "$(uname -m)" -R \
    build-tsan/tests/QuillmoorTests --gtest_filter='Concurrency*:GuardedPointer*:KeyboardMidiFifo*:SampleStore*:*RendersSeeOneWholeSample*:RecorderThreads*:UiKitBinding*:UiKitControlsThreads*:EditorLifetime*:ViewsEnvelope*:ViewsCurve*:ViewsMotionSequencer*:PerformancePanel.*Thread*:PerformancePanel.ProcessorReports*:FilterControl.TypeChange*:ViewsSampleHandOver*:EditorRefreshThreads*:ViewsXYMidi*:ViewsStepSequencer*:ViewsMutablePanel*:ProductEditorLifetime*:ProductEditor.SamplePositionsFromAnotherThread*:HeaderUpdateCheck*'

# JUCE looks up window-manager atoms that a bare Xvfb lacks; -noreset keeps the ones interned here.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    sh -c 'tests/x11-intern-atoms.sh && ctest --test-dir build --output-on-failure --no-label-summary -j"$(nproc)"'
