# Sourced by the bench scripts: on every exit, stop the jobs the script started and remove its
# work folder. Call `cleanup_on_exit DIR` once DIR exists.
cleanup_on_exit() {
  bench_work=$1
  trap 'bench_cleanup' EXIT
}
bench_cleanup() {
  local pids
  pids=$(jobs -p)
  if [ -n "$pids" ]; then
    kill $pids 2>/dev/null || true
    wait 2>/dev/null || true
  fi
  rm -rf "$bench_work"
}
