#!/bin/sh
# End to end: installations and a removal through the Linux manager, for real, inside a throw-away
# system (private mount and network namespaces, overlays over the system folders), as an ordinary
# user with a password and sudo rights, beside a second user without them, from sample servers on the
# private loopback (the sample tree, one with a package missing, one with newer shared data).
#
# usage: linuxinstall.sh PROBE ENTER SAMPLE_ROOT SERVE
#   PROBE        the test program that drives the manager (tst_linuxinstall, tst_linuxrunfaults)
#   ENTER        tools/sandbox/enter.sh
#   SAMPLE_ROOT  the folder that holds the sample tree Setup_install/
#   SERVE        tools/sampleserver/serve.py
# Exits 77, which CTest reports as skipped, when no private namespace can be made here.
set -eu

user=installtest
other=installother
# shellcheck disable=SC2016 # the dollar sign belongs to the password
password='S3cret pw$1'

if [ "${1:-}" = "--inside" ]; then
    probe=$2 root=$3 serve=$4
    mkdir -p /opt/installtest
    cp "$probe" /opt/installtest/tst_linuxinstall
    chmod 755 /opt/installtest /opt/installtest/tst_linuxinstall
    # The installer's temporary folder goes to a shared folder like /tmp, but not the host's.
    shared_tmp=/run/installtest-tmp
    mkdir -m 1777 "$shared_tmp"
    # As on a system with udev, whether or not the host has it.
    mkdir -p /etc/udev/rules.d
    broken=/srv/installtest-broken
    mkdir -p "$broken"
    cp -R "$root/Setup_install" "$broken/"
    rm "$broken/Setup_install/Lin/Stagel.zip"
    # Packages that arrive damaged: one cut short, one empty.
    faulty=/srv/installtest-faulty
    mkdir -p "$faulty"
    cp -R "$root/Setup_install" "$faulty/"
    truncate -s 300 "$faulty/Setup_install/Lin/Cuebox.zip"
    : >"$faulty/Setup_install/Lin/GRIDMO.zip"
    # An installation folder that not even root can write.
    readonly_dir=/srv/installtest-readonly
    mkdir -p "$readonly_dir"
    mount --bind "$readonly_dir" "$readonly_dir"
    mount -o remount,bind,ro "$readonly_dir"
    # A newer release of the shared data: every file of these packages changes.
    newer=/srv/installtest-newer
    mkdir -p "$newer"
    cp -R "$root/Setup_install" "$newer/"
    python3 - "$newer/Setup_install" <<'EOF_PY'
import sys, zipfile, pathlib
root = pathlib.Path(sys.argv[1])
for name in ("Common.zip", "Firmwares.zip", "Profiles.zip", "Manuals.zip"):
    path = root / name
    with zipfile.ZipFile(path) as old:
        entries = [(info, old.read(info)) for info in old.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as new:
        for info, data in entries:
            new.writestr(info, data if info.is_dir() else data + b"\nnewer sample\n")
EOF_PY
    chmod -R a+rX "$newer"
    # Another user of the machine, without sudo rights: the one the installation must resist.
    useradd -m -s /bin/sh "$other"

    python3 "$serve" --root "$root" --port-file /run/sandbox/port-full --log /run/sandbox/server-full.log &
    full=$!
    python3 "$serve" --root "$broken" --port-file /run/sandbox/port-broken --log /run/sandbox/server-broken.log &
    partial=$!
    python3 "$serve" --root "$faulty" --port-file /run/sandbox/port-faulty --log /run/sandbox/server-faulty.log &
    damaged=$!
    python3 "$serve" --root "$newer" --port-file /run/sandbox/port-newer --log /run/sandbox/server-newer.log &
    update=$!
    trap 'kill "$full" "$partial" "$damaged" "$update" 2>/dev/null || true' EXIT
    tries=0
    while [ ! -s /run/sandbox/port-full ] || [ ! -s /run/sandbox/port-broken ] || [ ! -s /run/sandbox/port-faulty ] \
        || [ ! -s /run/sandbox/port-newer ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "linuxinstall: the sample servers did not start" >&2
            exit 1
        fi
        sleep 0.1
    done

    status=0
    runuser -u "$user" -- env HOME="/home/$user" USER="$user" LOGNAME="$user" SANDBOX=1 TMPDIR="$shared_tmp" \
        QT_QPA_PLATFORM=offscreen INSTALLTEST_PASSWORD="$password" \
        INSTALLTEST_SERVER="http://127.0.0.1:$(cat /run/sandbox/port-full)/Setup_install/" \
        INSTALLTEST_BROKEN_SERVER="http://127.0.0.1:$(cat /run/sandbox/port-broken)/Setup_install/" \
        INSTALLTEST_FAULTY_SERVER="http://127.0.0.1:$(cat /run/sandbox/port-faulty)/Setup_install/" \
        INSTALLTEST_READONLY_DIR="$readonly_dir" \
        INSTALLTEST_NEWER_SERVER="http://127.0.0.1:$(cat /run/sandbox/port-newer)/Setup_install/" \
        INSTALLTEST_NEWER_TREE="$newer/Setup_install" INSTALLTEST_OTHER="$other" \
        /opt/installtest/tst_linuxinstall || status=$?
    if [ "$status" != 0 ]; then
        echo "--- requests to the sample servers" >&2
        cat /run/sandbox/server-full.log /run/sandbox/server-broken.log /run/sandbox/server-faulty.log \
            /run/sandbox/server-newer.log >&2 || true
    fi
    exit "$status"
fi

[ $# -eq 4 ] || { sed -n '7,12p' "$0" >&2; exit 2; }
probe=$1 enter=$2 root=$3 serve=$4
if [ ! -f "$root/Setup_install/Versions.ini" ]; then
    echo "linuxinstall: no sample server tree in $root (build the target sample_tree)" >&2
    exit 1
fi

# What must look the same on the host afterwards. The host's own temporary folder is not watched:
# the installer inside works in a private one, and other tests running beside this one use the host's.
watched="/etc/passwd /etc/shadow /etc/group /usr/local/bin/Halvexa /usr/local/Halvexa.log /usr/local/lib/Qt
/usr/bin/Cuebox.sh /usr/share/applications/cuebox.desktop /etc/udev/rules.d/60-Halvexa.rules"
snapshot() {
    for path in $watched; do
        if [ -f "$path" ]; then
            sha256sum "$path" 2>/dev/null || echo "unreadable $path"
        elif [ -e "$path" ]; then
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
    echo "linuxinstall: the host changed:" >&2
    printf '%s\n' "$before" > /tmp/linuxinstall-before.$$
    printf '%s\n' "$after" | diff /tmp/linuxinstall-before.$$ - >&2 || true
    rm -f /tmp/linuxinstall-before.$$
    exit 1
fi
if id "$user" >/dev/null 2>&1 || id "$other" >/dev/null 2>&1; then
    echo "linuxinstall: a test user exists on the host" >&2
    exit 1
fi
exit "$status"
