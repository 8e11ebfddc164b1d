# The display stack's board files: ini chain, memory map, boot environment, input devices and
# the status pictures. The panel shows nothing until a program draws; what it shows is written
# to $BOARD_ROOT/tmp/panel.png.
cfg=$BOARD_ROOT/config
mkdir -p "$cfg/model" "$cfg/panel" "$BOARD_ROOT/dev/block/platform/halvo_mci.0/by-name" "$BOARD_ROOT/dev/input"

cat >"$cfg/sys.ini" <<'INI'
[select_model_via_project_id]
bEnabled = 0
MAX_MODEL_INDEX = 2
project_id_spi_addr = 0x1000
project_id_backup_spi_addr = 0x2000
Model_1 = /config/model/Customer_1.ini
Model_2 = /config/model/Customer_1.ini
[model]
gModelName = /config/model/Customer_1.ini
INI
cat >"$cfg/model/Customer_1.ini" <<'INI'
[panel]
m_pPanelName = /config/panel/FullHD_1920x1080.ini
[Brantel]
BrantelSelect = 0
INI
cat >"$cfg/panel/FullHD_1920x1080.ini" <<'INI'
[panel]
osdWidth = 1920
osdHeight = 1080
m_wPanelWidth = 1920
m_wPanelHeight = 1080
m_wPanelHStart = 112
MIRROR_OSD = 0
bEnableCropUiFeature = 0
INI
cat >"$cfg/dfbrc.ini" <<'INI'
[DirectFBRC]
DFBRC_MUXCOUNTS = 2
DFBRC_MUX0_GOPINDEX = 0
DFBRC_MUX1_GOPINDEX = 1
INI
cat >"$cfg/mmap.ini" <<'INI'
#define MIU_INTERVAL  0x80000000
#define MIU_DRAM_LEN0  0x40000000
#define MIU_DRAM_LEN1  0x40000000
#define UNCACHE  (0x1 << 2)
#define E_MMAP_ID_RECOVERY_BUFFER_ADR  0x10000000
#define E_MMAP_ID_RECOVERY_BUFFER_LEN  0x02000000
#define E_MMAP_ID_RECOVERY_BUFFER_MEMORY_TYPE  (MIU0 | UNCACHE)
INI

# Boot environment in the eMMC pool: HBOOT's word at byte 96 gives 2048 blocks of 512 bytes
# below 2 MB, so the image lies at 1 MB of HPOOL.
byname=$BOARD_ROOT/dev/block/platform/halvo_mci.0/by-name
head -c 1024 /dev/zero >"$byname/HBOOT"
printf '\x00\x08\x00\x00' | dd of="$byname/HBOOT" bs=1 seek=96 conv=notrunc status=none
printf 'customer_ini_path=/config/model/Customer_1.ini\nbootdelay=0\n' >"$BOARD_ROOT/tmp/env.txt"
mkenvimage -s 65536 -o "$BOARD_ROOT/tmp/env.img" "$BOARD_ROOT/tmp/env.txt"
head -c 2097152 /dev/zero >"$byname/HPOOL"
dd if="$BOARD_ROOT/tmp/env.img" of="$byname/HPOOL" bs=1M seek=1 conv=notrunc status=none
# Project id 1 at 0x1000 of the eMMC user area (used when bEnabled is 1).
head -c 16384 /dev/zero >"$BOARD_ROOT/dev/block/mmcblk0p2"
printf '\x01\x00\x00\x00' | dd of="$BOARD_ROOT/dev/block/mmcblk0p2" bs=1 seek=4096 conv=notrunc status=none

# Input devices: event0 the keypad (EV_SYN | EV_KEY), event1 a switch (EV_SYN | EV_SW).
input_device() {
  local n=$1 caps=$2 name=$3
  mkfifo "$BOARD_ROOT/dev/input/event$n"
  mkdir -p "$BOARD_ROOT/sys/class/input/event$n/device/capabilities"
  echo "$caps" >"$BOARD_ROOT/sys/class/input/event$n/device/capabilities/ev"
  echo "$name" >"$BOARD_ROOT/sys/class/input/event$n/device/name"
}
input_device 0 3 "Halvo Smart TV Keypad"
input_device 1 21 "Halvo Lid Switch"

# Status pictures as solid colours (rgb24 so the colour does not pass through YUV).
res=$BOARD_ROOT/system/etc/ZelkKernelATRes
mkdir -p "$res"
picture() {
  timeout -k 2 20 ffmpeg -v error -y -f lavfi -i "color=c=$2:s=$3,format=rgb24" -frames:v 1 "$res/$1.png" </dev/null
}
picture ResetOK 0x20C040 400x100
picture DoReset 0xC02040 300x80
tell "display: BOARD_ROOT=$BOARD_ROOT $bin/showpicture /system/etc/ZelkKernelATRes/ResetOK.png; panel picture $BOARD_ROOT/tmp/panel.png; keys: $bin/sendevent /dev/input/event0 1 30 1"
