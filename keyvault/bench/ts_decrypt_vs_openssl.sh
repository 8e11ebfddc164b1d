#!/usr/bin/env bash
# HDCP 2.x TS decryption of a 1 MiB buffer (keyvault-ts-bench) beside two references from
# `openssl speed -evp aes-128-ctr`, in the same rounds, one after the other:
#   - 16384-byte calls: OpenSSL's bulk CTR rate, the like-for-like reference, since the library
#     makes the keystream of many payloads at once (batches of up to 16 KiB, or with AVX-512 two
#     payloads at a time in registers); OpenSSL's 16 KiB stay in L1, the bench's 1 MiB do not;
#   - 184-byte calls: one EVP call per packet payload, what a packet-by-packet decryptor would get.
# Both sides count bytes per second of their own CPU time (openssl speed: user time; the bench:
# process CPU time, user and system). The bench checks that the bytes it counts were all changed
# and that an even number of passes gives the stream back. Each round prints its three rates and
# both ratios; the last lines give the median of the rounds' ratios. The goal is a 16 KiB ratio of
# at least 0.75.
#   keyvault/bench/ts_decrypt_vs_openssl.sh [BUILD_BIN_DIR] [SECONDS_PER_RUN] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$here/build/bin}
seconds=${2:-2}
rounds=${3:-5}
limit=$((seconds * 4 + 20))

openssl_rate() {  # bytes per call -> bytes per second
  timeout -k 5 "$limit" openssl speed -seconds "$seconds" -evp aes-128-ctr -bytes "$1" 2>/dev/null |
    awk 'toupper($1) == "AES-128-CTR" { v = $NF; sub(/k$/, "", v); printf "%.0f\n", v * 1000 }'
}

ratios16=() ratios184=()
printf '%-6s %14s %14s %14s %9s %9s\n' round "keyvault MB/s" "16KiB MB/s" "184B MB/s" "/16KiB" "/184B"
for ((i = 1; i <= rounds; i++)); do
  ours=$(timeout -k 5 "$limit" "$bin/keyvault-ts-bench" --seconds "$seconds" |
    awk '$1 == "payload_bytes_per_sec" { print $2 }')
  bulk=$(openssl_rate 16384)
  small=$(openssl_rate 184)
  if [ -z "$ours" ] || [ -z "$bulk" ] || [ -z "$small" ]; then
    echo "could not read the results" >&2
    exit 1
  fi
  r16=$(awk -v a="$ours" -v b="$bulk" 'BEGIN { printf "%.3f", a / b }')
  r184=$(awk -v a="$ours" -v b="$small" 'BEGIN { printf "%.3f", a / b }')
  ratios16+=("$r16") ratios184+=("$r184")
  awk -v i="$i" -v o="$ours" -v b="$bulk" -v s="$small" -v r="$r16" -v q="$r184" \
    'BEGIN { printf "%-6d %14.1f %14.1f %14.1f %9s %9s\n", i, o / 1e6, b / 1e6, s / 1e6, r, q }'
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
echo "median ratio against 16 KiB calls: $(median "${ratios16[@]}")  (goal >= 0.75)"
echo "median ratio against 184-byte calls: $(median "${ratios184[@]}")"
