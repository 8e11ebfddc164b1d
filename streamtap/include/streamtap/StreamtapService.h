// The binder service "streamtap.rtp": encoded H.264 units from the platform's media component.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>

// Registers the service and starts the binder pool on a thread of its own; false when that
// thread could not start (RTSP is still served, but no video arrives).
bool start_streamtap_service_thread();
// Stops that thread (the pool threads stay until the process ends).
void stop_streamtap_service_thread();

// One unit as a transaction carries it: split at 4-byte start codes when it begins with a
// parameter set, else pushed whole. Returns the items pushed.
int streamtap_handle_unit(const uint8_t* data, size_t length);
int sendppsandspsframe(const uint8_t* data, int length);
// Closes the H.264 dump file (video capture close).
void close_h264_dump();
// A dump file at a board path, new and empty, mode 0600, not through a link; null on failure.
FILE* open_dump(const char* boardName);

// A capture dump written as it comes: opened on first use (on the USB stick when
// g_dump_to_usb), and on the board started anew once it grows past `limit`. The texts are what
// each failure logs under `module`.
struct DumpFile {
    FILE*& file;
    bool& usb;
    const char* module;
    const char* usbName;
    const char* appName;
    long limit;
    const char* usbOpenFailed;
    const char* appOpenFailed;
    const char* removed;
    const char* removeFailed;
    const char* reopenFailed;
};
void write_dump(const DumpFile& d, const void* bytes, size_t n);
