#!/bin/sh
# Saves a PNG of each wizard page: the installer (the start-up probe, which plays the user) runs
# against the loopback sample server on a virtual X display, in a throw-away sandbox, through a
# custom installation: components (standard and custom view), the components page with the focus on
# Next (focused-button), folder, the password prompt over the wizard (password), progress and finished.
#
# usage: tools/screenshots/take-screenshots.sh [BUILD [OUT]]
#   BUILD  a configured build folder (default: build); the probe and the sample tree are built
#   OUT    where the pictures go (default: BUILD/screenshots); it is not part of the sources
# settings: SHOT_BRAND (default halvexa), SHOT_LANG (locale, default C.UTF-8),
#           SHOT_RUN (the probe's --drive, default custom:Cuebox,Sky-Vo,Rig Kit),
#           SHOT_SCALE (the screen's scale factor, QT_SCALE_FACTOR: 1, 1.5, 2; default 1),
#           SHOT_SCREEN (the virtual screen in pixels, default 1280x1024; 1920x1080 suits 1.5 and 2)
# Needs root (for the sandbox), Xvfb (xvfb-run) and the packages the tests need.
set -eu

user=shotuser
password=shot-pw

if [ "${1:-}" = "--inside" ]; then
    # Inside the sandbox: serve the tree, then run the probe as the user on a virtual display.
    # The pictures go to STAGE, a folder in the host's /tmp: whatever lies below an overlaid
    # folder (/home, /opt, /srv...) is gone with the sandbox.
    top=$2 build=$3 stage=$4
    run=$(mktemp -d)
    chmod 755 "$run"
    python3 "$top/tools/sampleserver/serve.py" --root "$build/sample-server" \
        --port-file "$run/server.port" --log "$run/server.log" &
    server=$!
    trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$run"' EXIT
    tries=0
    while [ ! -s "$run/server.port" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
            echo "screenshots: the sample server did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    url="http://127.0.0.1:$(cat "$run/server.port")/Setup_install/"
    installer="$run/setup_win_${SHOT_BRAND:-halvexa}"
    cp "$build/tests/startup/startup_probe" "$installer"
    mkdir "$run/shots" "$run/tmp"
    chown "$user" "$run/shots" "$run/tmp"
    (cd "$run" && runuser -u "$user" -- env -i PATH="$PATH" HOME="/home/$user" TMPDIR="$run/tmp" \
        LC_ALL="${SHOT_LANG:-C.UTF-8}" QT_QPA_PLATFORM=xcb INSTALLTOOL_PROBE_PASSWORD="$password" \
        QT_SCALE_FACTOR="${SHOT_SCALE:-1}" \
        xvfb-run -a -s "-screen 0 ${SHOT_SCREEN:-1280x1024}x24" \
        "$installer" --server "$url" --drive "${SHOT_RUN:-custom:Cuebox,Sky-Vo,Rig Kit}" --screenshots "$run/shots")
    cp "$run"/shots/*.png "$stage"/
    exit 0
fi

top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out=${2:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cmake --build "$build" --target startup_probe sample_tree
stage=$(mktemp -d /tmp/screenshots.XXXXXX)
trap 'rm -rf "$stage"' EXIT
"$top/tools/sandbox/enter.sh" --net --user "$user" --password "$password" -- \
    /bin/sh "$top/tools/screenshots/take-screenshots.sh" --inside "$top" "$build" "$stage"
cp "$stage"/*.png "$out"/
ls -1 "$out"/*.png
