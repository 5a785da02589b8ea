#!/bin/sh
# Stands in for sudo in tests: nothing runs as root and nothing outside the test's folders changes.
# Every call is recorded as one line, each argument in brackets so that word boundaries show.
# The runner hands over "sh -c 'exec </dev/null; COMMAND'". An "echo" command always runs; a
# generated script ("sh PATH") is kept, with the files generated beside it, for the test to read;
# the command runs (with the caller's rights) only when FAKESUDO_RUN is set.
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
[ "$1" = "sh" ] && [ "$2" = "-c" ] || exit 2
command=${3#"exec </dev/null; "}
case "$command" in
echo\ *)
    exec sh -c "$3"
    ;;
sh\ \"*.sh\")
    eval "set -- ${command#sh }"
    [ -n "$FAKESUDO_CAPTURE" ] && cp -R "$(dirname "$1")/." "$FAKESUDO_CAPTURE/"
    [ -n "$FAKESUDO_RUN" ] && exec sh "$1" </dev/null
    ;;
*)
    [ -n "$FAKESUDO_RUN" ] && exec sh -c "$3"
    ;;
esac
exit 0
