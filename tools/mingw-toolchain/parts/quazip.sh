# shellcheck shell=sh disable=SC2154
# Sourced by build.sh, which sets cross, jobs, toolchain_file and qt_prefix.
# QuaZip for Windows, static, against the Qt above and Debian's mingw zlib.
# $1 the work folder, $2 the folder to install into.
build_part() {
    src=$(fetch_source libquazip1-qt5 "$1/src")
    apply_patches quazip "$src"
    cmake -S "$src" -B "$1/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
        -DINSTALLTOOL_MINGW_PREFIXES="$qt_prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$2" -DBUILD_SHARED_LIBS=OFF -DQUAZIP_QT_MAJOR_VERSION=5 \
        -DQUAZIP_BZIP2=OFF -DQUAZIP_ENABLE_TESTS=OFF
    cmake --build "$1/build" -j"$jobs"
    cmake --install "$1/build"
}
