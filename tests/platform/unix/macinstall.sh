#!/bin/sh
# End to end: an installation, runs that go wrong and a removal through the macOS manager, its
# scripts run for real inside a throw-away system (private mount and network namespaces, overlays
# over the system folders), as an ordinary user with a password and sudo rights, from the sample
# server's macOS packages on the private loopback. A stand-in osascript records the AppleScript it
# receives.
#
# usage: macinstall.sh PROBE ENTER SAMPLE_ROOT SERVE
#   PROBE        the test program that drives the manager (tst_macinstall)
#   ENTER        tools/sandbox/enter.sh
#   SAMPLE_ROOT  the folder that holds the sample tree Setup_install/
#   SERVE        tools/sampleserver/serve.py
# Exits 77, which CTest reports as skipped, when no private namespace can be made here.
set -eu
# shellcheck source-path=SCRIPTDIR source=sandboxrun.sh
. "$(dirname "$0")/sandboxrun.sh"

# Where the bundles go: /Applications is no system folder here, so a folder under an overlay
# stands in for it.
applications=/opt/Applications

if [ "${1:-}" = "--inside" ]; then
    prepare_probe "$2"
    mkdir -p "$applications"
    chmod 755 "$applications"
    # osascript runs as the user who runs the installer.
    record=/run/sandbox/osascript.log
    : > "$record"
    chown "$user" "$record"
    chmod 644 "$record"
    # Like osascript it prints the result of the script, the alias made.
    cat > /usr/local/bin/osascript <<END
#!/bin/sh
cat >> "$record"
echo '#end' >> "$record"
echo 'alias file Cuebox.app of folder Desktop'
END
    chmod 755 /usr/local/bin/osascript
    # Libraries that another package manager keeps in /usr/local/lib, some under names that the
    # installer uses too; tst_macinstall lists the same.
    mkdir -p /usr/local/lib /usr/local/Cellar/ffmpeg/6.0/lib /usr/local/Cellar/libusb/1.0.26/lib
    echo peer > /usr/local/Cellar/ffmpeg/6.0/lib/libavcodec.60.dylib
    echo peer > /usr/local/Cellar/libusb/1.0.26/lib/libusb-1.0.0.dylib
    ln -s ../Cellar/ffmpeg/6.0/lib/libavcodec.60.dylib /usr/local/lib/libavcodec.dylib
    ln -s ../Cellar/ffmpeg/6.0/lib/libavcodec.60.dylib /usr/local/lib/libavcodec.60.dylib
    ln -s ../Cellar/libusb/1.0.26/lib/libusb-1.0.0.dylib /usr/local/lib/libusb-1.0.0.dylib
    echo peer > /usr/local/lib/libfmod.3.dylib
    echo peer > /usr/local/lib/libftd2xx.2.dylib

    # An application package that unpacks without its program.
    missing=/srv/installtest-missing
    mkdir -p "$missing"
    cp -R "$3/Setup_install" "$missing/"
    python3 - "$missing/Setup_install/Mac/Cuebox.zip" <<'EOF_PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("Cuebox.app/Contents/Resources/ReadMe.txt", "no program here\n")
EOF_PY
    # Packages that would make root create what the package controls: a link to a secret inside
    # a bundle, a set-user-ID driver library.
    hostile=/srv/installtest-hostile
    mkdir -p "$hostile"
    cp -R "$3/Setup_install" "$hostile/"
    python3 - "$hostile/Setup_install/Mac" <<'EOF_PY'
import sys, zipfile, pathlib
mac = pathlib.Path(sys.argv[1])
def add(name, entry, mode, data):
    with zipfile.ZipFile(mac / name, "a") as z:
        info = zipfile.ZipInfo(entry)
        info.create_system = 3
        info.external_attr = mode << 16
        z.writestr(info, data)
add("Cuebox.zip", "Cuebox.app/Contents/Frameworks/libshadow.dylib", 0o120777, "/etc/shadow")
add("Drivers.zip", "libftd2xx.1.2.2.dylib.helper", 0o104755, "#!/bin/sh\n")
EOF_PY
    chmod -R a+rX "$missing" "$hostile"

    start_servers "$4" "full=$3" "missing=$missing" "hostile=$hostile"
    run_probe INSTALLTEST_OSASCRIPT_LOG="$record" INSTALLTEST_APPLICATIONS="$applications" \
        INSTALLTEST_SERVER="$(server_url full)" INSTALLTEST_MISSING_SERVER="$(server_url missing)" \
        INSTALLTEST_HOSTILE_SERVER="$(server_url hostile)"
fi

[ $# -eq 4 ] || { sed -n '8,13p' "$0" >&2; exit 2; }
if [ ! -f "$3/Setup_install/Mac/ffmpeg.zip" ]; then
    echo "macinstall: no sample server tree in $3 (build the target sample_tree)" >&2
    exit 1
fi

# What must look the same on the host afterwards.
watched="/etc/passwd /etc/shadow /etc/group $applications /usr/local/Halvexa.log /usr/local/Cellar
/usr/local/lib/libfmod.dylib /usr/local/libftd2xx.dylib /usr/local/bin/osascript"
users=$user
run_sandboxed "$0" "$@"
