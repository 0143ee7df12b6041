#!/bin/sh
# Makes src/startup-order.txt again: runs the application built in BUILD_DIR (default: build)
# under callgrind from its start to its first screen and a few seconds of idling after it (nobody
# signed in), first on a new data folder, then on one whose database holds the start-up
# benchmark's documents (made by bench/bench_startup --fill, when built: opening a database with
# collections runs code a new one does not), and lists the functions of the executable that ran,
# those of the first start first. Needs valgrind and python3. Run it after changes to what the
# start does, then rebuild.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Profiles one start on the data folder $1 into $2.
profile() {
    # Any free port: another instance on the default one would turn the start into the failure screen.
    printf '{"backend_port": 0}\n' > "$1/settings.json"
    # The application runs until its first screen has been drawn and has idled for a few seconds
    # (what runs then stays resident as much as what ran before it), and is then ended, which
    # writes the profile.
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" VINDRAL_STARTUP_PROBE=1 \
        valgrind --tool=callgrind --demangle=no --dump-instr=no --callgrind-out-file="$2" \
        "$build/src/vindral" --data-dir "$1" > "$work/log" 2>&1 &
    pid=$!
    until grep -q '^first-screen ' "$work/log"; do
        if ! kill -0 "$pid" 2> /dev/null; then
            cat "$work/log" >&2
            exit 1
        fi
        sleep 1
    done
    sleep 5
    kill -TERM "$pid"
    wait "$pid" || true
}

mkdir -p "$work/data"
profile "$work/data" "$work/profile"
python3 "$root/tools/startup_order/order_from_callgrind.py" "$work/profile" /src/vindral > "$work/order"
if [ -x "$build/bench/bench_startup" ]; then
    "$build/bench/bench_startup" --fill "$work/documents" 2> /dev/null
    profile "$work/documents" "$work/profile-documents"
    python3 "$root/tools/startup_order/order_from_callgrind.py" "$work/profile-documents" /src/vindral >> "$work/order"
else
    echo "bench/bench_startup is not built: only a new data folder was started on" >&2
fi
# Each name once, where it first comes.
awk '!seen[$0]++' "$work/order" > "$root/src/startup-order.txt"
echo "$(wc -l < "$root/src/startup-order.txt") functions listed in src/startup-order.txt"
