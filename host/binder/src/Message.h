// Wire messages: reading and writing whole messages (header, data bytes, object offsets) on a
// socket. The layout is described in Wire.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include <binder/Parcel.h>

#include "Wire.h"

namespace android {
namespace runtime {

// A message as read from a socket: header, data bytes (malloc'd) and object offsets.
struct Message {
    wire::MsgHeader h{};
    uint8_t* data = nullptr;
    std::vector<uint64_t> offsets;
    Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    ~Message();
    void reset();  // empty again, for the next read
};

// Reads one whole message; false on EOF, error, bad magic or a size above the limit.
bool readMessage(int fd, Message* msg);

// As readMessage, on a channel with a receive timeout: 0 when no message began in time (nothing
// was read), 1 read, -1 as readMessage's false.
int readMessageWithin(int fd, Message* msg);

// Sends a header with `payload`'s data and object offsets (none when null).
bool sendMessage(int fd, uint32_t kind, uint32_t code, uint32_t flags, int32_t status,
                 uint64_t target, const Parcel* payload);

// Bytes that `p` takes on the wire beyond the header.
size_t payloadSize(const Parcel& p);

}  // namespace runtime
}  // namespace android
