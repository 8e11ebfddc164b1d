# The property store: the factory boot mode and what the build would set.
"$bin/setprop" ro.boot.AT_K 1
"$bin/setprop" ro.build.id HOSTBUILD.001
"$bin/setprop" ro.product.brand halvo
"$bin/setprop" ro.board.platform host
"$bin/setprop" halvo.envtype EMMC
echo "console=ttyS0,115200 tvprobe=true" >"$BOARD_ROOT/proc/cmdline"
tell "properties: BOARD_ROOT=$BOARD_ROOT $bin/getprop"
