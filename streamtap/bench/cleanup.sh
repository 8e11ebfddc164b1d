# Sourced by the bench scripts: on every exit, stop the jobs the script started and remove its
# work folder. Call `cleanup_on_exit DIR` once DIR exists. A job that ignores TERM for 5
# seconds is killed.
cleanup_on_exit() {
  bench_work=$1
  trap 'bench_cleanup' EXIT
}
# stop_job PID: TERM, then KILL after 5 s, and reap it.
stop_job() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
# run_fg CMD...: runs CMD as a job and waits for it, so that a signal to the script is acted on
# (and the job stopped by the clean-up) at once rather than when CMD ends.
run_fg() {
  "$@" &
  wait $!
}
bench_cleanup() {
  local pid
  for pid in $(jobs -p); do stop_job "$pid"; done
  rm -rf "$bench_work"
}
