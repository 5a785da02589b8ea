#!/bin/sh
# Cross-builds the real Windows system layer with the contract table and runs it under Wine.
# usage: winecontract.sh SOURCE_DIR BUILD_DIR
# The program is built in BUILD_DIR, which a later run reuses.
# Exits 77 (skipped) where mingw-w64 or Wine is missing. Wine gets a private HOME and prefix in a
# temporary folder, so that nothing it makes (desktop links, menu entries) reaches the host's home.
set -u
top="$1"
build="$2"
for tool in x86_64-w64-mingw32-g++ wine wineserver cmake; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is missing (Debian packages g++-mingw-w64-x86-64, wine, wine64)"
        exit 77
    fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/winecontract.XXXXXX")" || exit 1
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all
# Wine maps file names through the locale: the cases with non-ASCII names need a UTF-8 one, whatever
# the caller has (a service or a bare container sets none).
export LC_ALL=C.UTF-8
unset LANGUAGE
# No add-on installers and no menu entries for the host.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
    wineserver -k >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$HOME"

fail() {
    echo "FAIL: $*"
    exit 1
}

# A fresh prefix takes tens of seconds; it is made while the program builds.
wineboot --init >"$work/wineboot.log" 2>&1 &
boot=$!
cmake -S "$top/tests/platform/windows/wine" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >"$work/build.log" 2>&1 \
    && cmake --build "$build" >>"$work/build.log" 2>&1 \
    || { cat "$work/build.log"; fail "the cross-build failed"; }
wait "$boot"

wine "$build/winsystem_contract.exe" >"$work/out.txt" 2>"$work/wine.log"
status=$?
wineserver -w
# A program that Wine cannot run may still exit 0: the closing line decides.
tr -d '\r' <"$work/out.txt"
last="$(tr -d '\r' <"$work/out.txt" | tail -n 1)"
echo "wine exit status $status"
case "$last" in
*" passed, 0 failed") ;;
*" passed, "*" failed") fail "cases failed" ;;
*) cat "$work/wine.log"; fail "no closing line" ;;
esac
[ "$status" -eq 0 ] || fail "the program exited with $status"

# The installer is a 32-bit program: its machine-wide keys belong below Wow6432Node.
grep -q '^\[Software\\\\Wow6432Node\\\\InstallTool Contract View\]' "$WINEPREFIX/system.reg" \
    || fail "the 32-bit view did not write below Wow6432Node"
echo "ok - the 32-bit view wrote below Wow6432Node"
