#!/usr/bin/env bash
# HDCP 2.x TS decryption of a 1 MiB buffer against `openssl speed -evp aes-128-ctr -bytes 184`
# (one EVP update per 184-byte packet payload), run here in alternating rounds; the best round of
# each counts, so that a busy machine disturbs the comparison less.
# The ratio compares decrypted payload bytes per second; at least 1.0 is the goal.
#   keyvault/bench/ts_decrypt_vs_openssl.sh [BUILD_BIN_DIR] [SECONDS_PER_ROUND] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$here/build/bin}
seconds=${2:-2}
rounds=${3:-3}
limit=$((seconds * 3 + 20))

best_ours=0 best_ts=0 best_ref=0
for ((i = 0; i < rounds; i++)); do
  ours=$(timeout -k 5 "$limit" "$bin/keyvault-ts-bench" --seconds "$seconds")
  ref=$(timeout -k 5 "$limit" openssl speed -seconds "$seconds" -evp aes-128-ctr -bytes 184 2>/dev/null)
  payload=$(awk '$1 == "payload_bytes_per_sec" { print $2 }' <<<"$ours")
  tsrate=$(awk '$1 == "ts_bytes_per_sec" { print $2 }' <<<"$ours")
  # "AES-128-CTR    2859337.55k": thousands of bytes per second.
  rate=$(awk 'toupper($1) == "AES-128-CTR" { v = $NF; sub(/k$/, "", v); printf "%.0f\n", v * 1000 }' <<<"$ref")
  if [ -z "$payload" ] || [ -z "$rate" ]; then
    echo "could not read the results" >&2
    exit 1
  fi
  best_ours=$(awk -v a="$best_ours" -v b="$payload" 'BEGIN { print (b > a ? b : a) }')
  best_ts=$(awk -v a="$best_ts" -v b="$tsrate" 'BEGIN { print (b > a ? b : a) }')
  best_ref=$(awk -v a="$best_ref" -v b="$rate" 'BEGIN { print (b > a ? b : a) }')
done
awk -v p="$best_ours" -v t="$best_ts" -v o="$best_ref" -v n="$rounds" 'BEGIN {
  printf "keyvault TS decryption : %8.1f MB/s payload (%.1f MB/s of TS), best of %d\n", p / 1e6, t / 1e6, n
  printf "openssl speed 184 bytes: %8.1f MB/s, best of %d\n", o / 1e6, n
  printf "ratio (keyvault / openssl): %.2f\n", p / o
}'
