// The runtime's handling of received bytes, callable without a socket (tests, fuzz harnesses):
// each takes what a peer sent and does what the runtime does with it on receipt.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <binder/Parcel.h>

#include "Wire.h"

namespace android {
namespace runtime {

// A message header from `n` bytes: false unless n is the header's size, the magic is right and
// the announced data and offsets stay within the limit.
bool decodeHeader(const void* bytes, size_t n, wire::MsgHeader* out);

// Turns `size` data bytes and `count` object offsets into `out`, resolving the binder objects
// as a received transaction's are; BAD_VALUE for a malformed object table.
status_t adoptBytes(const uint8_t* data, size_t size, const uint64_t* offsets, size_t count,
                    Parcel* out);

// Handles the control messages in `bytes` (whole headers; a trailing part is ignored) as if
// they came from process `from` on a control channel; answers go to `replyFd` (-1: dropped).
// False when a message would end the channel.
bool controlBytes(const uint8_t* bytes, size_t n, pid_t from, int replyFd);

}  // namespace runtime
}  // namespace android
