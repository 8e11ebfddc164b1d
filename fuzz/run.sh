#!/usr/bin/env bash
# Runs the fuzz harnesses of a -DFUZZ=ON build: their regression inputs once, then each harness
# for SECONDS, all at the same time. Fails on any finding (crash, sanitizer report, leak,
# time-out, out-of-memory) and prints each harness's executions.
#   fuzz/run.sh BUILD_DIR SECONDS [HARNESS...]     (default: every harness)
#   JOBS (default: all cores): harnesses running at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2

# name  dictionary  max_len
table="
rtsp_request rtsp.dict 4096
rtsp_sessions rtsp.dict 8192
uart_frame uart.dict 2048
uart_middleware uart.dict 2048
parcel_read - 1024
binder_message binder.dict 8192
binder_objects binder.dict 4096
binder_control binder.dict 1024
hdcp2_ts ts.dict 8192
securestore_file - 4096
partition_linewarden - 12288
partition_provstore - 12288
ini_chain ini.dict 4096
mmap_file mmap.dict 8192
boot_env env.dict 8192
png_surface png.dict 8192
adec_ring - 2048
adec_decode - 16384
json_table json.dict 8192
pipe_commands pipe.dict 4096
tvprobe_suite pipe.dict 4096
call_args call.dict 1024
"
bin=$build/fuzz
work=$build/fuzz-work
rm -rf "$work"
mkdir -p "$work"
/usr/bin/python3 "$here/make_seeds.py" "$bin" "$work"

selected=("$@")
wanted() {
  [ ${#selected[@]} -eq 0 ] && return 0
  local s
  for s in "${selected[@]}"; do [ "$s" = "$1" ] && return 0; done
  return 1
}

# Options of every run: one input at most 25 s, 2 GiB in all, no single allocation above
# 256 MiB (nothing the parsers read needs more), the programs' own chatter closed.
common=(-timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=256 -close_fd_mask=3 -print_final_stats=1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=1
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-}${UBSAN_OPTIONS:+:}print_stacktrace=1

failed=0
names=()
jobs=${JOBS:-$(nproc)}
while read -r name dict maxlen; do
  [ -n "$name" ] || continue
  wanted "$name" || continue
  names+=("$name")
  out=$work/$name
  mkdir -p "$out/corpus" "$out/artifacts" "$out/tmp"
  opts=("${common[@]}" -max_len="$maxlen" -artifact_prefix="$out/artifacts/")
  [ "$dict" = "-" ] || opts+=(-dict="$here/dict/$dict")
  # Regression inputs: each must pass on its own.
  if [ -d "$work/regressions/$name" ]; then
    if ! (cd "$out" && TMPDIR=$out/tmp "$bin/$name" "${opts[@]}" "$work/regressions/$name"/* >"$out/regressions.log" 2>&1); then
      echo "fuzz: $name: a regression input fails again (see $out/regressions.log)"
      failed=1
    fi
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  (
    rc=0
    cd "$out"
    TMPDIR=$out/tmp "$bin/$name" "${opts[@]}" -max_total_time="$seconds" "$out/corpus" "$work/seeds/$name" >"$out/fuzz.log" 2>&1 || rc=$?
    echo $rc >"$out/rc"
  ) &
done <<<"$table"
wait

printf '%-22s %12s %8s %s\n' harness executions cov result
for name in "${names[@]}"; do
  out=$work/$name
  rc=$(cat "$out/rc")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/fuzz.log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$out/fuzz.log" | tail -1 | cut -d' ' -f2)
  result=ok
  if [ "$rc" != 0 ] || [ -n "$(ls -A "$out/artifacts")" ]; then
    result="FINDING (exit $rc): $(ls "$out/artifacts" | tr '\n' ' ')"
    failed=1
  fi
  printf '%-22s %12s %8s %s\n' "$name" "${execs:-?}" "${cov:-?}" "$result"
  if [ "$result" != ok ]; then
    grep -E 'ERROR|runtime error|SUMMARY|==[0-9]+==' "$out/fuzz.log" | head -5 | sed 's/^/    /'
  fi
done
exit $failed
