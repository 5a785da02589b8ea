#!/bin/sh
# End to end: an installation and a removal through the macOS manager, its three scripts run for
# real inside a throw-away system (private mount and network namespaces, overlays over the system
# folders), as an ordinary user with a password and sudo rights, from the sample server's macOS
# packages on the private loopback. A stand-in osascript records the AppleScript it receives.
#
# usage: macinstall.sh PROBE ENTER SAMPLE_ROOT SERVE
#   PROBE        the test program that drives the manager (tst_macinstall)
#   ENTER        tools/sandbox/enter.sh
#   SAMPLE_ROOT  the folder that holds the sample tree Setup_install/
#   SERVE        tools/sampleserver/serve.py
# Exits 77, which CTest reports as skipped, when no private namespace can be made here.
set -eu

user=installtest
# shellcheck disable=SC2016 # the dollar sign belongs to the password
password='S3cret pw$1'
# Where the bundles go: /Applications is no system folder here, so a folder under an overlay
# stands in for it.
applications=/opt/Applications

if [ "${1:-}" = "--inside" ]; then
    probe=$2 root=$3 serve=$4
    mkdir -p /opt/installtest "$applications"
    cp "$probe" /opt/installtest/tst_macinstall
    chmod 755 /opt/installtest /opt/installtest/tst_macinstall "$applications"
    shared_tmp=/run/installtest-tmp
    mkdir -m 1777 "$shared_tmp"
    record=/run/sandbox/osascript.log
    : > "$record"
    chmod 644 "$record"
    cat > /usr/local/bin/osascript <<END
#!/bin/sh
cat >> "$record"
echo '#end' >> "$record"
END
    chmod 755 /usr/local/bin/osascript

    python3 "$serve" --root "$root" --port-file /run/sandbox/port --log /run/sandbox/server.log &
    server=$!
    trap 'kill "$server" 2>/dev/null || true' EXIT
    tries=0
    while [ ! -s /run/sandbox/port ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "macinstall: the sample server did not start" >&2
            exit 1
        fi
        sleep 0.1
    done

    status=0
    runuser -u "$user" -- env HOME="/home/$user" USER="$user" LOGNAME="$user" SANDBOX=1 TMPDIR="$shared_tmp" \
        QT_QPA_PLATFORM=offscreen INSTALLTEST_PASSWORD="$password" INSTALLTEST_OSASCRIPT_LOG="$record" \
        INSTALLTEST_APPLICATIONS="$applications" \
        INSTALLTEST_SERVER="http://127.0.0.1:$(cat /run/sandbox/port)/Setup_install/" \
        /opt/installtest/tst_macinstall || status=$?
    if [ "$status" != 0 ]; then
        echo "--- requests to the sample server" >&2
        cat /run/sandbox/server.log >&2 || true
    fi
    exit "$status"
fi

[ $# -eq 4 ] || { sed -n '8,13p' "$0" >&2; exit 2; }
probe=$1 enter=$2 root=$3 serve=$4
if [ ! -f "$root/Setup_install/Mac/ffmpeg.zip" ]; then
    echo "macinstall: no sample server tree in $root (build the target sample_tree)" >&2
    exit 1
fi

# What must look the same on the host afterwards.
watched="/etc/passwd /etc/shadow /etc/group $applications /usr/local/Halvexa.log /usr/local/Cellar
/usr/local/lib/libfmod.dylib /usr/local/libftd2xx.dylib /usr/local/bin/osascript"
snapshot() {
    for path in $watched; do
        if [ -f "$path" ]; then
            sha256sum "$path" 2>/dev/null || echo "unreadable $path"
        elif [ -e "$path" ] || [ -L "$path" ]; then
            echo "exists $path"
        fi
    done
}
before=$(snapshot)

status=0
sh "$enter" --net --user "$user" --password "$password" -- sh "$0" --inside "$probe" "$root" "$serve" || status=$?
if [ "$status" = 77 ]; then
    echo "SKIPPED: no private mount and network namespace can be made here (needs root and unshare)"
    exit 77
fi

after=$(snapshot)
if [ "$before" != "$after" ]; then
    echo "macinstall: the host changed:" >&2
    printf '%s\n%s\n' "$before" "$after" >&2
    exit 1
fi
if id "$user" >/dev/null 2>&1; then
    echo "macinstall: the test user exists on the host" >&2
    exit 1
fi
exit "$status"
