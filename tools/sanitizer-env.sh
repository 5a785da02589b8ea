# shellcheck shell=sh
# Sanitizer settings for the checked build, sourced by tools/run-sanitized.sh and
# tests/fuzz/run-fuzzers.sh. Every report ends the program with a failure; leak checking stays on,
# with only the leaks named in tools/lsan-suppressions.txt let through. The caller sets top to the
# source folder.
# Full unwinding on malloc: Qt has no frame pointers, and without it a leak's stack ends at the first
# Qt frame, too short to tell Qt's own leaks from ours.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1:fast_unwind_on_malloc=0:malloc_context_size=20"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=${top:?}/tools/lsan-suppressions.txt:print_suppressions=0"
