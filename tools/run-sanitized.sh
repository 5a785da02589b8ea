#!/bin/sh
# Builds the project with clang under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# targets included, and runs every test in that build; a sanitizer report fails its test, and a
# compiler warning in the project's own code fails the build.
# Usage: tools/run-sanitized.sh [build folder]   (default: build-asan, beside the normal build)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build-asan}"
# shellcheck disable=SC1091 # found through top at run time
. "$top/tools/sanitizer-env.sh"
# The Windows installer is cross-built and run under Wine by the plain build only.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DINSTALLTOOL_FUZZ=ON \
    -DINSTALLTOOL_WERROR=ON -DINSTALLTOOL_WINDOWS_BUILD=OFF
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
