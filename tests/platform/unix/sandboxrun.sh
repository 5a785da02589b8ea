# shellcheck shell=sh
# What the end-to-end scripts share (sourced, not run): the test user and its password, the test
# program and the sample servers inside the throw-away system, the run of the program as that user,
# and, outside, the check that the host looks the same afterwards.

user=installtest
# shellcheck disable=SC2016 # the dollar sign belongs to the password
password='S3cret pw$1'
# The installer's temporary folder goes to a shared folder like /tmp, but not the host's.
shared_tmp=/run/installtest-tmp
me=${0##*/}
me=${me%.sh}
server_names=""
servers=""

# prepare_probe PROBE: the test program where the test user can run it, and the temporary folder.
prepare_probe() {
    probe_copy=/opt/installtest/${1##*/}
    mkdir -p /opt/installtest
    cp "$1" "$probe_copy"
    chmod 755 /opt/installtest "$probe_copy"
    mkdir -m 1777 "$shared_tmp"
}

# start_servers SERVE NAME=TREE...: a sample server for each tree, stopped when the script ends;
# server_url NAME is where it answers.
start_servers() {
    serve=$1
    shift
    for spec in "$@"; do
        name=${spec%%=*}
        python3 "$serve" --root "${spec#*=}" --port-file "/run/sandbox/port-$name" \
            --log "/run/sandbox/server-$name.log" &
        servers="$servers $!"
        server_names="$server_names $name"
    done
    trap 'kill $servers 2>/dev/null || true' EXIT
    tries=0
    for name in $server_names; do
        while [ ! -s "/run/sandbox/port-$name" ]; do
            tries=$((tries + 1))
            if [ "$tries" -gt 100 ]; then
                echo "$me: the sample servers did not start" >&2
                exit 1
            fi
            sleep 0.1
        done
    done
}

server_url() {
    echo "http://127.0.0.1:$(cat "/run/sandbox/port-$1")/Setup_install/"
}

# run_probe NAME=VALUE...: the test program as the test user, with the given environment besides
# the common one; ends the script with the program's status.
run_probe() {
    status=0
    runuser -u "$user" -- env HOME="/home/$user" USER="$user" LOGNAME="$user" SANDBOX=1 TMPDIR="$shared_tmp" \
        QT_QPA_PLATFORM=offscreen INSTALLTEST_PASSWORD="$password" "$@" "$probe_copy" || status=$?
    if [ "$status" != 0 ]; then
        echo "--- requests to the sample servers" >&2
        for name in $server_names; do
            cat "/run/sandbox/server-$name.log" >&2 || true
        done
    fi
    exit "$status"
}

# snapshot: how the paths of $watched look on the host.
# shellcheck disable=SC2154 # watched and users are set by the script that sources this one
snapshot() {
    for path in $watched; do
        if [ -f "$path" ]; then
            sha256sum "$path" 2>/dev/null || echo "unreadable $path"
        elif [ -e "$path" ] || [ -L "$path" ]; then
            echo "exists $path"
        fi
    done
}

# run_sandboxed SCRIPT PROBE ENTER SAMPLE_ROOT SERVE: SCRIPT again, with --inside, in a throw-away
# system; afterwards the paths of $watched must look as before and none of the users of $users may
# exist on the host. Ends the script: 77 where no private namespace can be made.
run_sandboxed() {
    before=$(snapshot)
    status=0
    sh "$3" --net --user "$user" --password "$password" -- sh "$1" --inside "$2" "$4" "$5" || status=$?
    if [ "$status" = 77 ]; then
        echo "SKIPPED: no private mount and network namespace can be made here (needs root and unshare)"
        exit 77
    fi
    after=$(snapshot)
    if [ "$before" != "$after" ]; then
        echo "$me: the host changed:" >&2
        printf '%s\n' "$before" > "/tmp/$me-before.$$"
        printf '%s\n' "$after" | diff "/tmp/$me-before.$$" - >&2 || true
        rm -f "/tmp/$me-before.$$"
        exit 1
    fi
    # shellcheck disable=SC2154
    for name in $users; do
        if id "$name" >/dev/null 2>&1; then
            echo "$me: the test user $name exists on the host" >&2
            exit 1
        fi
    done
    exit "$status"
}
