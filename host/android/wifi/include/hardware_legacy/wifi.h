// The Wi-Fi driver calls the factory daemon makes at start-up. Each appends its name to
// "/data/wifi/journal.log" in the board root and succeeds (0).
#pragma once

int init_detect_wifi_device();
int wifi_load_driver();
