#!/bin/sh
# Try the installer in one command: installs the Debian packages that are missing, builds the
# installer for a local download server, builds the sample server tree, serves it on 127.0.0.1 and
# starts the installer as the "halvexa" brand. Run as root, the installer works in a throw-away
# sandbox and the system stays as it is; run as another user, the installation is real.
#
# usage: tools/demo.sh
# settings: DEMO_BUILD (build folder, default build-demo), DEMO_PORT (server port, default 8765 or,
#           when that is taken, a free one)
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${DEMO_BUILD:-$top/build-demo}
brand=halvexa
title=Halvexa
run=""
server_pid=""

say() {
    printf 'demo: %s\n' "$*"
}

# shellcheck disable=SC2317 # called by the trap
stop() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=""
        say "sample server stopped"
    fi
    if [ -n "$run" ]; then
        rm -rf "$run"
        run=""
    fi
}
trap stop EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    say "no display: the installer's wizard cannot be shown here. Run the headless tests instead;"
    say "they build the installer and the sample server, serve it on 127.0.0.1 and install from it"
    say "(run as root, the installation runs in a throw-away sandbox):"
    say "    .ci/run                   as root, on a fresh Debian machine"
    say "    tools/run-tests.sh        when the packages are there"
    exit 1
fi

if [ "$(id -u)" = 0 ]; then
    say "running as root: the installer works in a throw-away sandbox (a private mount namespace with"
    say "writable overlays over /usr, /etc, /var, /run, /opt, /root and /home); this system stays as it is."
    sandbox="$top/tools/sandbox/enter.sh"
    sudo=""
else
    say "NOTE: you are not root, so the installation is REAL. When you go through the wizard it asks"
    say "for your password (sudo) and installs into /usr/local/bin/$title, the run-time into"
    say "/usr/local/lib/Qt, menu entries into /usr/share/applications, links into /usr/bin, device"
    say "rules into /etc/udev/rules.d and its record into /usr/local/$title.log."
    say "To try it without changing the system, run it as root instead: sudo tools/demo.sh"
    if [ -t 0 ]; then
        printf 'demo: press Enter to go on, Ctrl-C to stop. '
        read -r _
    fi
    sandbox=""
    sudo=sudo
fi

if command -v dpkg-query >/dev/null; then
    missing=""
    # Only what building and running need: the list's part above the packages the tests add.
    # shellcheck disable=SC2013 # the list holds one package name per line, without blanks
    for package in $(sed '/^# Tests:/q' "$top/tools/debian-packages.txt" | grep -v '^#'); do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $package"
        fi
    done
    if [ -n "$missing" ]; then
        say "installing the missing Debian packages:$missing"
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
        # shellcheck disable=SC2086 # one word per package
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
    fi
else
    say "not a Debian system: make sure the packages named in tools/debian-packages.txt above"
    say "\"# Tests:\" (or their equivalents) are installed."
fi

port_free() {
    python3 -c 'import socket, sys
s = socket.socket()
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(1)' "$1"
}
port=${DEMO_PORT:-8765}
if ! port_free "$port"; then
    if [ -n "${DEMO_PORT:-}" ]; then
        say "port $port is taken; choose another with DEMO_PORT"
        exit 1
    fi
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
fi
url="http://127.0.0.1:$port/Setup_install/"

say "building the installer for $url in $build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DINSTALLTOOL_SERVER_URL=$url" >/dev/null
cmake --build "$build" --target installtool brandcfg sample_tree --parallel "$(nproc)"

run=$(mktemp -d)
chmod 755 "$run"
python3 "$top/tools/sampleserver/serve.py" --root "$build/sample-server" --port "$port" \
    --port-file "$run/server.port" --log "$run/server.log" &
server_pid=$!
tries=0
while [ ! -s "$run/server.port" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server_pid" 2>/dev/null; then
        say "the sample server did not start"
        exit 1
    fi
    sleep 0.1
done
say "sample server: $url (tree in $build/sample-server/Setup_install)"

# The installer learns its brand from its own file name.
installer="$run/setup_win_$brand"
cp "$build/src/installtool" "$installer"
say "starting the installer as the \"$brand\" brand: $installer"
status=0
if [ -n "$sandbox" ]; then
    "$sandbox" -- "$installer" || status=$?
else
    "$installer" || status=$?
fi
say "the installer ended with status $status"
exit "$status"
