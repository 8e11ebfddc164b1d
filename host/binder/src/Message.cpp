// Wire messages: framing of whole messages on a socket, and the header check every received
// message passes before anything else is read.
#include "Message.h"

#include <stdlib.h>
#include <string.h>

#include <log/log.h>

#include "BinderRuntime.h"
#include "Decode.h"
#include "Hot.h"

#undef LOG_TAG
#define LOG_TAG "IPCThreadState"

namespace android {
namespace runtime {

BINDER_HOT Message::~Message() { free(data); }

BINDER_HOT void Message::reset() {
    if (data != nullptr) {
        free(data);
        data = nullptr;
    }
    offsets.clear();
    h = wire::MsgHeader{};
}

namespace {

// The magic, and data and offsets within the limit.
BINDER_HOT bool headerValid(const wire::MsgHeader& h) {
    if (h.magic != wire::kMagic) return false;
    if (h.dataSize > wire::kMaxPayload || h.objCount > wire::kMaxPayload / sizeof(uint64_t) ||
        h.dataSize + static_cast<size_t>(h.objCount) * sizeof(uint64_t) > wire::kMaxPayload) {
        ALOGW("refused a message of %u bytes and %u objects", h.dataSize, h.objCount);
        return false;
    }
    return true;
}

}  // namespace

bool decodeHeader(const void* bytes, size_t n, wire::MsgHeader* out) {
    if (n != sizeof(wire::MsgHeader)) return false;
    memcpy(out, bytes, sizeof(*out));
    return headerValid(*out);
}

namespace {

// The data and offsets that follow the header in msg->h.
BINDER_HOT bool readBody(int fd, Message* msg) {
    const wire::MsgHeader& h = msg->h;
    if (h.dataSize > 0) {
        msg->data = static_cast<uint8_t*>(malloc(h.dataSize));
        if (msg->data == nullptr || !wire::recvAll(fd, msg->data, h.dataSize)) return false;
    }
    if (h.objCount > 0) {
        msg->offsets.resize(h.objCount);
        if (!wire::recvAll(fd, msg->offsets.data(), h.objCount * sizeof(uint64_t))) return false;
    }
    return true;
}

}  // namespace

// The header is read straight into msg->h (a plain struct of the wire's layout) and checked
// there.
BINDER_HOT bool readMessage(int fd, Message* msg) {
    return wire::recvAll(fd, &msg->h, sizeof(msg->h)) && headerValid(msg->h) &&
           readBody(fd, msg);
}

BINDER_HOT int readMessageWithin(int fd, Message* msg) {
    const int got = wire::recvWithin(fd, &msg->h, sizeof(msg->h));
    if (got <= 0) return got;
    return headerValid(msg->h) && readBody(fd, msg) ? 1 : -1;
}

size_t payloadSize(const Parcel& p) {
    return BinderRuntime::size(p) + BinderRuntime::objectCount(p) * sizeof(uint64_t);
}

BINDER_HOT bool sendMessage(int fd, uint32_t kind, uint32_t code, uint32_t flags,
                            int32_t status, uint64_t target, const Parcel* payload) {
    wire::MsgHeader h = wire::header(kind, target);
    h.code = code;
    h.flags = flags;
    h.status = status;
    if (payload == nullptr) return wire::sendAll(fd, &h, sizeof(h));
    h.dataSize = static_cast<uint32_t>(BinderRuntime::size(*payload));
    h.objCount = static_cast<uint32_t>(BinderRuntime::objectCount(*payload));
    if (h.objCount == 0) {
        return wire::sendAll(fd, &h, sizeof(h), BinderRuntime::bytes(*payload), h.dataSize);
    }
    uint64_t small[16];
    std::vector<uint64_t> big;
    uint64_t* offsets = small;
    if (h.objCount > 16) {
        big.resize(h.objCount);
        offsets = big.data();
    }
    for (size_t i = 0; i < h.objCount; i++) offsets[i] = BinderRuntime::objectOffset(*payload, i);
    return wire::sendAll(fd, &h, sizeof(h), BinderRuntime::bytes(*payload), h.dataSize, offsets,
                         h.objCount * sizeof(uint64_t));
}

}  // namespace runtime
}  // namespace android
