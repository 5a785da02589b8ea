#!/bin/sh
# Builds what the Windows installer links against, for x86_64 mingw-w64, from Debian's source
# packages: a static Qt 5 with only the modules the installer uses, OpenSSL's libcrypto and QuaZip
# (parts/*.sh say how). Each lands in its own folder of the cache, named by its Debian version and a
# hash of its part script, its patches and the cross compiler, and is reused while that name stays
# the same. Prints the folders as a CMake list on the last line of its output.
#
#   tools/mingw-toolchain/build.sh            build what is missing, print the folders
#   tools/mingw-toolchain/build.sh --cached   print the newest finished folders, or fail (no network)
#
# INSTALLTOOL_MINGW_CACHE moves the cache (default /var/cache/installtool-mingw); JOBS sets the
# parallel jobs (default: the number of processors).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
cache=${INSTALLTOOL_MINGW_CACHE:-/var/cache/installtool-mingw}
# shellcheck disable=SC2034 # used by the parts
jobs=${JOBS:-$(nproc)}
cross=x86_64-w64-mingw32
toolchain_file=$project/cmake/mingw-w64-x86_64.cmake
cached_only=false
[ "${1:-}" = --cached ] && cached_only=true

say() {
    echo "mingw-toolchain: $*" >&2
}

# A private apt state with Debian's source entries: the machine's apt configuration stays as it is.
apt_state=$cache/apt
apt_options="-o Dir::Etc::SourceList=$apt_state/sources.list -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists=$apt_state/lists -o Dir::Cache=$apt_state/cache -o Debug::NoLocking=1"

apt_update() {
    mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial"
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    # The suites of the release this machine runs.
    # shellcheck disable=SC1091
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    {
        echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main"
        echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main"
        echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main"
    } >"$apt_state/sources.list"
    # shellcheck disable=SC2086
    apt-get $apt_options -qq update
}

# The newest version of a source package whose files the archive serves: a suite may list a version
# that its mirror does not carry (here, the security suite's sources).
source_version() {
    # shellcheck disable=SC2086
    versions=$(apt-cache $apt_options showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u)
    while [ -n "$versions" ]; do
        newest=
        for version in $versions; do
            if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then
                newest=$version
            fi
        done
        # shellcheck disable=SC2086
        dsc=$(apt-get $apt_options source --print-uris "$1=$newest" | sed -n "s/^'\([^']*\.dsc\)' .*/\1/p")
        if curl -sfI "$dsc" >/dev/null; then
            echo "$newest"
            return 0
        fi
        versions=$(echo "$versions" | grep -vxF "$newest" || true)
    done
    say "no version of $1 can be fetched"
    return 1
}

# Unpacks a source package, with Debian's patches applied, into a new folder and prints its path.
fetch_source() {
    version=$(source_version "$1")
    mkdir -p "$2"
    # apt fetches as its own unprivileged user where it may write.
    if id _apt >/dev/null 2>&1; then
        chown _apt "$2"
    fi
    # shellcheck disable=SC2086
    (cd "$2" && apt-get $apt_options -qq source "$1=$version" >/dev/null)
    find "$2" -mindepth 1 -maxdepth 1 -type d
}

apply_patches() {
    for patch in "$here/patches/$1"-*.patch; do
        [ -e "$patch" ] || continue
        patch -d "$2" -p1 --quiet <"$patch"
    done
}

# A short hash of what decides a part's build: its script, its patches, the extra files given and
# the cross compiler.
part_hash() {
    {
        cat "$here/parts/$1.sh"
        for patch in "$here/patches/$2"-*.patch; do
            [ -e "$patch" ] && cat "$patch"
        done
        shift 2
        cat "$@"
        $cross-g++-posix --version | head -n 1
        uname -m
    } | sha256sum | cut -c1-12
}

# Builds a part into its folder unless a finished build is there. A folder without the mark of a
# finished build is what an interrupted run left: it is built again from scratch.
ensure() {
    part=$1
    prefix=$2
    [ -e "$prefix/.complete" ] && return 0
    if $cached_only; then
        say "$part is not built: $prefix"
        exit 1
    fi
    work=$cache/work-$part
    rm -rf "$prefix" "$work"
    mkdir -p "$prefix" "$work"
    say "building $part into $prefix"
    started=$(date +%s)
    # Makefiles run one job at a time unless make is told otherwise; Qt's configure builds qmake
    # with plain make too.
    MAKEFLAGS=-j$jobs
    export MAKEFLAGS
    # shellcheck disable=SC1090
    (. "$here/parts/$part.sh" && build_part "$work" "$prefix")
    rm -rf "$work"
    touch "$prefix/.complete"
    say "$part took $(($(date +%s) - started)) s, $(du -sh "$prefix" | cut -f1) installed"
}

# The newest finished folder of a part whose name ends in the given hash.
newest() {
    # shellcheck disable=SC2012
    ls -dt "$cache/$1"-*-"$2" 2>/dev/null | while read -r folder; do
        if [ -e "$folder/.complete" ]; then
            echo "$folder"
            break
        fi
    done
}

# QuaZip is built against the chosen Qt with the project's toolchain file.
quazip_hash() {
    echo "$qt_prefix" | part_hash quazip quazip - "$toolchain_file"
}

if $cached_only; then
    # Without the network: the newest builds made by these scripts, whatever Debian offers now.
    qt_prefix=$(newest qt "$(part_hash qt qtbase /dev/null)")
    openssl_prefix=$(newest openssl "$(part_hash openssl openssl /dev/null)")
    quazip_prefix=$(newest quazip "$(quazip_hash)")
    if [ -z "$qt_prefix" ] || [ -z "$openssl_prefix" ] || [ -z "$quazip_prefix" ]; then
        say "not built yet in $cache"
        exit 1
    fi
else
    mkdir -p "$cache"
    # One build at a time per cache: a second caller waits and then finds the folders ready.
    exec 9>"$cache/lock"
    flock 9
    apt_update
    qt_prefix=$cache/qt-$(source_version qtbase-opensource-src)-$(part_hash qt qtbase /dev/null)
    openssl_prefix=$cache/openssl-$(source_version openssl)-$(part_hash openssl openssl /dev/null)
    quazip_prefix=$cache/quazip-$(source_version libquazip1-qt5)-$(quazip_hash)
    ensure qt "$qt_prefix"
    ensure openssl "$openssl_prefix"
    ensure quazip "$quazip_prefix"
fi

echo "$qt_prefix;$openssl_prefix;$quazip_prefix"
