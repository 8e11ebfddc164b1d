# The property store: the factory boot mode and what the build would set.
"$bin/setprop" ro.boot.AT_K 1
"$bin/setprop" ro.build.id HOSTBUILD.001
"$bin/setprop" ro.product.brand halvo
"$bin/setprop" ro.board.platform host
"$bin/setprop" halvo.envtype EMMC
# The factory API switches to ATV and DTV only where the build enables them.
"$bin/setprop" ro.ZLK_EN_SOURCE_ATV 1
"$bin/setprop" ro.ZLK_EN_SOURCE_DTV 1
echo "console=ttyS0,115200 tvprobe=true" >"$BOARD_ROOT/proc/cmdline"
tell "properties: BOARD_ROOT=$BOARD_ROOT $bin/getprop"
