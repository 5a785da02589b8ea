#!/bin/sh
# Runs a command as a new user of a fresh machine would: in a minimal Debian 12 root made with
# mmdebstrap from this machine's Debian sources, with private mount and PID namespaces and no locale
# set, as root in a clone of this repository's committed HEAD. What a test or a script takes from
# this machine without saying so (a package, a locale, a mount point, sudo) fails there.
#
# usage: tools/fresh-debian.sh [COMMAND [ARG...]]   (default: .ci/run)
#   e.g.  tools/fresh-debian.sh tools/demo.sh       with DISPLAY set to an X server that needs no
#                                                   cookie, such as Xvfb
# settings: FRESH_ROOT (the root's folder, default a new one in /var/tmp), FRESH_KEEP=1 (keep it;
#           a kept root is used again as it is)
# Needs root, git and mmdebstrap (Debian package mmdebstrap). Uncommitted changes are not in the
# clone. The root is about 180 MB before the command installs anything; .ci/run adds 2.5 GB.
set -eu

if [ "${1:-}" = "--inside" ]; then
    # In the new namespaces: the root's system folders, then the command in it.
    root=$2
    shift 2
    # A mount point of its own, as the root of a machine is: the throw-away sandbox of the tests
    # and the demo can then make its namespace private (in a plain chroot those tests skip).
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    display=""
    if [ -n "${DISPLAY:-}" ] && [ -d /tmp/.X11-unix ]; then
        mkdir -p "$root/tmp/.X11-unix"
        mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
        display=$DISPLAY
    fi
    # Only what a root login would have; no LANG, no LC_*.
    exec chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root TERM=dumb ${CI:+"CI=$CI"} ${display:+"DISPLAY=$display"} \
        sh -c 'cd /root/installtool && exec "$@"' sh "$@"
fi

top=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" != 0 ]; then
    echo "fresh-debian: needs root (mmdebstrap, chroot and the namespaces)" >&2
    exit 1
fi
if ! command -v mmdebstrap >/dev/null; then
    echo "fresh-debian: needs mmdebstrap (apt-get install mmdebstrap)" >&2
    exit 1
fi
[ $# -gt 0 ] || set -- .ci/run

root=${FRESH_ROOT:-}
if [ -z "$root" ]; then
    root=$(mktemp -d /var/tmp/fresh-debian.XXXXXX)
    rmdir "$root"
fi
if [ "${FRESH_KEEP:-}" != 1 ]; then
    # The mounts lived in the namespace, which is gone by now: only the root's own files remain.
    trap 'rm -rf --one-file-system "$root"' EXIT
fi

if [ ! -d "$root/usr" ]; then
    sources=/etc/apt/sources.list.d/debian.sources
    [ -f "$sources" ] || sources=/etc/apt/sources.list
    mmdebstrap --variant=minbase bookworm "$root" "$sources"
fi
if [ ! -d "$root/root/installtool" ]; then
    git clone --quiet "$top" "$root/root/installtool"
fi

echo "fresh-debian: running '$*' in $root/root/installtool"
unshare --mount --pid --fork --propagation private -- /bin/sh "$0" --inside "$root" "$@"
