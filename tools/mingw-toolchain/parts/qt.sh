# shellcheck shell=sh disable=SC2154
# Sourced by build.sh, which sets cross, jobs, toolchain_file and qt_prefix.
# Static Qt 5 for Windows: only the modules, the platform plugin and the style the installer uses,
# and the test library the program driven through its wizard under Wine links.
# $1 the work folder, $2 the folder to install into.
build_part() {
    src=$(fetch_source qtbase-opensource-src "$1/src")
    apply_patches qtbase "$src"
    # Qt's make specification calls the compilers by the cross prefix alone, and Debian's compilers
    # behind those names have the win32 thread model, without std::mutex (the test library needs
    # it). Links under the same names pick the POSIX model, as the project's toolchain file does.
    tools=$2/cross
    mkdir -p "$tools"
    for tool in /usr/bin/"$cross"-*; do
        case $tool in *-posix | *-win32) continue ;; esac
        ln -sf "$tool" "$tools/${tool##*/}"
    done
    ln -sf "/usr/bin/$cross-gcc-posix" "$tools/$cross-gcc"
    ln -sf "/usr/bin/$cross-g++-posix" "$tools/$cross-g++"
    mkdir -p "$1/build"
    cd "$1/build" || return
    # Tablet support needs a header Debian's tarball leaves out; the installer has no use for it.
    # Qt's own zlib, as the system's mingw zlib comes with an import library the linker would prefer.
    # Nor for the other features left out below (Windows draws its fonts without FreeType): a smaller
    # program and a shorter build, which precompiled headers shorten further.
    "$src/configure" -prefix "$2" -xplatform win32-g++ -device-option CROSS_COMPILE="$tools/$cross"- \
        -static -static-runtime -release -opensource -confirm-license -nomake examples -nomake tests \
        -no-dbus -no-icu -no-opengl -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -no-freetype -qt-harfbuzz \
        -no-openssl -schannel -no-sql-sqlite -no-sql-odbc -no-feature-sql \
        -no-feature-concurrent -no-feature-xml -no-feature-tabletevent -no-feature-statemachine \
        -no-feature-sharedmemory -no-feature-systemsemaphore \
        -no-feature-movie -no-feature-pdf -no-feature-textodfwriter \
        -no-feature-ftp -no-feature-networkdiskcache -no-feature-bearermanagement \
        -no-feature-graphicsview -no-feature-mdiarea -no-feature-dockwidget -no-feature-calendarwidget \
        -no-feature-undocommand -no-feature-undostack -no-feature-undogroup -no-feature-undoview \
        -no-feature-lcdnumber -no-feature-dial -no-feature-fontdialog -no-feature-colordialog \
        -no-feature-keysequenceedit -no-feature-syntaxhighlighter -no-feature-splashscreen \
        -no-feature-toolbox -no-feature-columnview
    # The Makefiles of every folder below src, then only what the installer needs, each with what
    # it depends on (the code generators moc, rcc and uic among them), and qmake with its mkspecs,
    # which Qt's CMake packages refer to.
    make sub-src-qmake_all
    for module in winmain corelib gui widgets network platformsupport testlib uic; do
        make -C src "sub-$module-install_subtargets"
    done
    for plugin in platforms/windows styles/windowsvista; do
        make -C "src/plugins/$plugin" install
    done
    make sub-qmake-qmake-aux-pro-install_subtargets install_mkspecs
}
