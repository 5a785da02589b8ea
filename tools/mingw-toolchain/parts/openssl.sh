# shellcheck shell=sh disable=SC2154
# Sourced by build.sh, which sets cross, jobs, toolchain_file and qt_prefix.
# OpenSSL's libcrypto for Windows, static: the signature check and SHA-256 use it.
# $1 the work folder, $2 the folder to install into.
build_part() {
    src=$(fetch_source openssl "$1/src")
    apply_patches openssl "$src"
    cd "$src" || return
    # Only the library is made below: no tests, engines or loadable modules to build. The installer
    # reads no configuration file, so none is looked for (the default place is Windows' own,
    # writable by administrators only, not this build machine's folder).
    ./Configure mingw64 no-shared no-tests no-engine no-module no-dso no-legacy no-autoload-config \
        --cross-compile-prefix="$cross"-
    make -j"$jobs" build_generated
    make -j"$jobs" libcrypto.a
    mkdir -p "$2/lib" "$2/include"
    cp libcrypto.a "$2/lib/"
    cp -R include/openssl "$2/include/"
}
