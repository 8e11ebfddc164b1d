#!/bin/bash
# Instructions per empty call of each process of binder_bench, counted by callgrind (the same
# count for the same binary whatever else the machine does): the bench runs twice, with 1000
# and 5000 calls per batch (two counted rounds and a warm-up each), and the difference is
# divided by the 8000 calls more. The client's line covers one raw and one binder call.
# usage: host/binder/bench/callgrind_per_call.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
out=$(mktemp -d /tmp/binder-callgrind.XXXXXX)
trap 'rm -rf "$out"' EXIT

run() {
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$out/$1.%p" \
        "$build/bin/binder_bench" --callers 0 --rounds 1 --empty-batch "$1" --big-batch 2 \
        >"$out/$1.log" 2>&1
}
total() { grep -m1 '^totals:\|^summary:' "$1" | awk '{print $2}'; }
# The processes in the order they start: the bench (client), the raw peer, the service
# manager, the binder service.
files() { (cd "$out" && ls "$1".[0-9]* | sort -t. -k2 -n | sed "s|^|$out/|"); }

run 1000
run 5000
mapfile -t small < <(files 1000)
mapfile -t large < <(files 5000)
if [ "${#small[@]}" -ne 4 ] || [ "${#large[@]}" -ne 4 ]; then
    echo "expected 4 processes per run; see $out" >&2
    trap - EXIT
    exit 1
fi
names=("client (raw + binder call)" "raw peer" "service manager" "binder service")
for i in 0 1 3; do
    printf '%-28s %6d instructions per call\n' "${names[$i]}" \
        $(( ($(total "${large[$i]}") - $(total "${small[$i]}")) / 8000 ))
done
