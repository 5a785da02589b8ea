#!/bin/sh
# End to end: installations and a removal through the Linux manager, for real, inside a throw-away
# system (private mount and network namespaces, overlays over the system folders), as an ordinary
# user with a password and sudo rights, beside a second user without them, from sample servers on the
# private loopback (the sample tree, one with a package missing, one with newer shared data, the
# release before the sample tree).
#
# usage: linuxinstall.sh PROBE ENTER SAMPLE_ROOT SERVE
#   PROBE        the test program that drives the manager (tst_linuxinstall, tst_linuxrunfaults)
#   ENTER        tools/sandbox/enter.sh
#   SAMPLE_ROOT  the folder that holds the sample tree Setup_install/
#   SERVE        tools/sampleserver/serve.py
# Exits 77, which CTest reports as skipped, when no private namespace can be made here.
set -eu
# shellcheck source-path=SCRIPTDIR source=sandboxrun.sh
. "$(dirname "$0")/sandboxrun.sh"

other=installother

if [ "${1:-}" = "--inside" ]; then
    root=$3
    prepare_probe "$2"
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
    # Packages that would make root create what the package controls: a set-user-ID program, a
    # device, a link out of the tree.
    hostile=/srv/installtest-hostile
    mkdir -p "$hostile"
    cp -R "$root/Setup_install" "$hostile/"
    python3 - "$hostile/Setup_install/Lin" <<'EOF_PY'
import sys, zipfile, pathlib
lin = pathlib.Path(sys.argv[1])
def add(name, entry, mode, data):
    with zipfile.ZipFile(lin / name, "a") as z:
        info = zipfile.ZipInfo(entry)
        info.create_system = 3
        info.external_attr = mode << 16
        z.writestr(info, data)
add("Cuebox.zip", "Helper", 0o104755, "#!/bin/sh\n")
add("Drivers.zip", "console", 0o020666, "")
EOF_PY
    hostileqt=/srv/installtest-hostile-qt
    mkdir -p "$hostileqt"
    cp -R "$root/Setup_install" "$hostileqt/"
    python3 - "$hostileqt/Setup_install/Lin/Qt.zip" <<'EOF_PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "a") as z:
    info = zipfile.ZipInfo("Qt/5.14.2/gcc_64/lib/libshadow.so")
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    z.writestr(info, "/etc/shadow")
EOF_PY
    chmod -R a+rX "$hostile" "$hostileqt"
    # A file system with room for the run, for the disk that fills while the new installation is put
    # together, and one too small for it from the start.
    mkdir -p /srv/installtest-small /srv/installtest-tiny
    mount -t tmpfs -o size=32m tmpfs /srv/installtest-small
    mount -t tmpfs -o size=8m tmpfs /srv/installtest-tiny
    # Folders that other users may change: a parent for the installation, one for TMPDIR.
    mkdir -m 777 /srv/installtest-open /srv/installtest-opentmp
    chmod 777 /srv/installtest-open /srv/installtest-opentmp
    # Another user of the machine, without sudo rights: the one the installation must resist.
    useradd -m -s /bin/sh "$other"

    start_servers "$4" "full=$root" "broken=$broken" "faulty=$faulty" "newer=$newer" "hostile=$hostile" \
        "hostileqt=$hostileqt" "release1=$root-older" "release2=$root"
    run_probe INSTALLTEST_SERVER="$(server_url full)" INSTALLTEST_BROKEN_SERVER="$(server_url broken)" \
        INSTALLTEST_FAULTY_SERVER="$(server_url faulty)" INSTALLTEST_READONLY_DIR="$readonly_dir" \
        INSTALLTEST_NEWER_SERVER="$(server_url newer)" INSTALLTEST_NEWER_TREE="$newer/Setup_install" \
        INSTALLTEST_OTHER="$other" INSTALLTEST_HOSTILE_SERVER="$(server_url hostile)" \
        INSTALLTEST_HOSTILE_QT_SERVER="$(server_url hostileqt)" INSTALLTEST_UPDATE_FROM="$(server_url release1)" \
        INSTALLTEST_UPDATE_TO="$(server_url release2)" INSTALLTEST_UPDATE_LOG=/run/sandbox/server-release2.log
fi

[ $# -eq 4 ] || { sed -n '7,12p' "$0" >&2; exit 2; }
if [ ! -f "$3/Setup_install/Versions.ini" ]; then
    echo "linuxinstall: no sample server tree in $3 (build the target sample_tree)" >&2
    exit 1
fi

# What must look the same on the host afterwards. The host's own temporary folder is not watched:
# the installer inside works in a private one, and other tests running beside this one use the host's.
watched="/etc/passwd /etc/shadow /etc/group /usr/local/bin/Halvexa /usr/local/Halvexa.log /usr/local/lib/Qt
/usr/bin/Cuebox.sh /usr/share/applications/cuebox.desktop /etc/udev/rules.d/60-Halvexa.rules"
users="$user $other"
run_sandboxed "$0" "$@"
