#!/bin/sh
# Builds the VST3 in Release and installs it into ~/.vst3, where hosts look.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export CCACHE_SLOPPINESS=time_macros
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DQM_BUILD_TESTS=OFF
cmake --build build-release --target Quillmoor_VST3 QuillmoorBench -j"$(nproc)"

bundle="build-release/plugin/Quillmoor_artefacts/Release/VST3/Tandro Quillmoor 2.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tandro Quillmoor 2.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/Tandro Quillmoor 2.vst3"
