#!/usr/bin/env bash
# Runs one Java test class in a real JVM with JNI checking, on a board root of its own.
# usage: run-jvm-test.sh JAVA CLASSPATH LIBDIR MAINCLASS
set -u
java=$1 classes=$2 libdir=$3 main=$4
BOARD_ROOT=$(mktemp -d /tmp/boardroot.XXXXXX)
export BOARD_ROOT
trap 'rm -rf "$BOARD_ROOT"' EXIT
out=$BOARD_ROOT.out
timeout -k 5 150 "$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$classes" "$main" >"$out" 2>&1
rc=$?
cat "$out"
if grep -q "WARNING in native method" "$out"; then
  echo "JNI check warnings above"
  rc=1
fi
rm -f "$out"
exit $rc
