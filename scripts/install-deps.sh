#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the simulated board need.
# Quiet and quick when everything is already there; apt-get update only when something is missing.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  android-libutils-dev android-liblog-dev android-libcutils-dev
  # the fuzz build (-DFUZZ=ON): clang and its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # libkeyvault
  libssl-dev openssl
  # linewarden's display and board utilities
  libpng-dev zlib1g-dev libiniparser-dev
  # boot-environment test peers, the display benchmark's reference, xxd for reading panel pixels
  u-boot-tools libubootenv-tool libpixman-1-dev xxd
  # libprovstore's JVM test
  default-jdk-headless
  # usbimporter
  busybox-static e2fsprogs util-linux mount
  # streamtap, the audio decoder DSP and the media stand-ins
  ffmpeg libavcodec-dev libavformat-dev libavutil-dev libswresample-dev libswscale-dev
  # test peers and the simulated board
  python3 python3-serial python3-pil iproute2 procps psmisc socat
  # linewarden's channel-table reader
  nlohmann-json3-dev
  # libsounddec acceptance peer
  sox
  # streamtap's reference server for the benchmark
  gir1.2-gst-rtsp-server-1.0 python3-gst-1.0 gstreamer1.0-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
