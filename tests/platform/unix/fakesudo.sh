#!/bin/sh
# Stands in for sudo in tests: nothing runs as root and nothing outside the test's folders changes.
# Every call is recorded as one line, each argument in brackets so that word boundaries show.
# The command itself runs (with the caller's rights) only when FAKESUDO_RUN is set.
# With -S the first line of standard input must equal FAKESUDO_PASSWORD, unless that is unset
# (then it behaves like sudo with cached credentials and reads nothing).
{
    printf 'sudo'
    for arg in "$@"; do printf ' [%s]' "$arg"; done
    printf '\n'
} >>"$FAKESUDO_LOG"
if [ "$1" = "-S" ]; then
    shift
    if [ -n "${FAKESUDO_PASSWORD+set}" ]; then
        IFS= read -r given || given=
        printf '%s\n' "$given" >>"$FAKESUDO_STDIN"
        if [ "$given" != "$FAKESUDO_PASSWORD" ]; then
            echo "Sorry, try again." >&2
            exit 1
        fi
    fi
fi
[ "$1" = "sudo" ] && shift
case "$1" in
echo)
    shift
    echo "$@"
    ;;
*.sh)
    # A generated script: kept, with the files generated beside it, for the test to read
    # instead of being run.
    [ -n "$FAKESUDO_CAPTURE" ] && cp -R "$(dirname "$1")/." "$FAKESUDO_CAPTURE/"
    ;;
*)
    [ -n "$FAKESUDO_RUN" ] && exec "$@"
    ;;
esac
exit 0
