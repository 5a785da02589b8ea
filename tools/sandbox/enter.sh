#!/bin/sh
# Runs a command in a throw-away copy of this system: a private mount namespace in which the system
# folders are writable overlays over the real ones, so that whatever the command installs there
# is gone when it ends and the host stays as it was.
#
# usage: tools/sandbox/enter.sh [--net] [--user NAME [--password PW] [--as-user]] [--] COMMAND [ARG...]
#
#   --net        also a private network namespace with only the loopback interface up; a server
#                that the command needs must then be started inside (fixed ports cannot collide)
#   --user NAME  create the user NAME inside, with a home folder, a password and sudo rights
#   --password   that user's password (default: installtest-pw)
#   --as-user    run COMMAND as that user (HOME set to its home folder) instead of as root
#
# Needs root. Exits with 77 when the namespace cannot be made (not root, or unshare refused), so a
# test can report itself skipped instead of failing. Inside, SANDBOX=1 is set, /tmp is the host's,
# and "service" only records its requests in /run/sandbox/service.log: services belong to the host.
set -eu

OVERLAID="usr etc var run opt root home srv"

usage() {
    sed -n '7,13p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

if [ "${1:-}" != "--inside" ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "sandbox: needs root to make a private mount namespace" >&2
        exit 77
    fi
    net=""
    for arg in "$@"; do
        case "$arg" in
            --net) net="--net" ;;
            --) break ;;
        esac
    done
    if ! unshare --mount $net true 2>/dev/null; then
        echo "sandbox: unshare cannot make a private namespace here" >&2
        exit 77
    fi
    scratch=$(mktemp -d /tmp/sandbox.XXXXXX)
    status=0
    unshare --mount --propagation private $net -- /bin/sh "$0" --inside "$scratch" "$@" || status=$?
    rmdir "$scratch" 2>/dev/null || true
    exit "$status"
fi

# Inside the namespace from here on.
scratch=$2
shift 2
net=false user="" password=installtest-pw as_user=false
while [ $# -gt 0 ]; do
    case "$1" in
        --net) net=true ;;
        --user) [ $# -ge 2 ] || usage; user=$2; shift ;;
        --password) [ $# -ge 2 ] || usage; password=$2; shift ;;
        --as-user) as_user=true ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || usage
if $as_user && [ -z "$user" ]; then
    usage
fi

if $net; then
    ip link set lo up
fi

mount -t tmpfs tmpfs "$scratch"
for folder in $OVERLAID; do
    if [ ! -d "/$folder" ] || [ -L "/$folder" ]; then
        continue
    fi
    mkdir -p "$scratch/$folder-up" "$scratch/$folder-work"
    mount -t overlay overlay \
        -o "lowerdir=/$folder,upperdir=$scratch/$folder-up,workdir=$scratch/$folder-work" "/$folder"
done

mkdir -p /run/sandbox
service=$(command -v service || echo /usr/sbin/service)
cat > "$service" <<'EOF'
#!/bin/sh
# Sandbox stand-in: the services belong to the host, so requests are recorded, not carried out.
echo "service $*" >> /run/sandbox/service.log
exit 0
EOF
chmod 755 "$service"

if [ -n "$user" ]; then
    useradd -m -s /bin/sh "$user"
    echo "$user:$password" | chpasswd
    echo "$user ALL=(ALL:ALL) ALL" > "/etc/sudoers.d/$user"
    chmod 0440 "/etc/sudoers.d/$user"
    visudo -qcf "/etc/sudoers.d/$user" >/dev/null
fi

export SANDBOX=1
if $as_user; then
    exec runuser -u "$user" -- env HOME="/home/$user" USER="$user" LOGNAME="$user" "$@"
fi
exec "$@"
