#!/usr/bin/env bash
# Runs one Java test class in a real JVM with JNI checking, on a board root of its own.
# usage: run-jvm-test.sh JAVA CLASSPATH LIBDIR MAINCLASS
set -u
java=$1 classes=$2 libdir=$3 main=$4
BOARD_ROOT=$(mktemp -d /tmp/boardroot.XXXXXX)
export BOARD_ROOT
trap 'rm -rf "$BOARD_ROOT" "$BOARD_ROOT.supp" "$BOARD_ROOT.out"' EXIT
out=$BOARD_ROOT.out

# A sanitized library needs its runtime loaded ahead of the JVM; ThreadSanitizer cannot be.
runtimes=$(ldd "$libdir/libprovstore.so" | awk '$1 ~ /^lib(asan|ubsan|tsan)\.so/ {print $3}')
if echo "$runtimes" | grep -q tsan; then
  echo "libprovstore built with ThreadSanitizer: it cannot be loaded into a JVM"
  exit 77
fi
if [ -n "$runtimes" ]; then
  export LD_PRELOAD=$(echo $runtimes | tr ' ' ':')
  # The JVM uses SIGSEGV itself and keeps its heap to the end; what the interceptors find
  # inside the JVM's own code (its library-unload log) is the JVM's.
  echo "interceptor_via_lib:libjvm.so" >"$BOARD_ROOT.supp"
  export ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:suppressions=$BOARD_ROOT.supp:${ASAN_OPTIONS:-}
fi

timeout -k 5 150 "$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$classes" "$main" >"$out" 2>&1
rc=$?
cat "$out"
if grep -q "WARNING in native method" "$out"; then
  echo "JNI check warnings above"
  rc=1
fi
rm -f "$out"
exit $rc
