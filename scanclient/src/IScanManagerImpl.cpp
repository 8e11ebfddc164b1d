/*
 * Turns the method table into both ends of a connection. A proxy method prints its line and hands
 * its arguments to the row's shape, which sends them through remote(). On the other side
 * onTransact picks the case by code, checks the interface token before anything is printed or
 * read, and lets the same shape call the method and fill the reply. Both ends name the shape by
 * the same code, which keeps their wire layouts equal.
 */
#include "scanmanager/IScanManagerImpl.h"

#include <cstdio>
#include <tuple>
#include <utility>

namespace android {

namespace {
void printLine(const char* word, const char* text) {
    std::printf("%s %s\n", word, text);
    // Flushed at once, so that the "Send" line is out before a transaction that may block, even
    // when stdout is a pipe and fully buffered.
    std::fflush(stdout);
}
}  // namespace

// What the proxy ("Send") and the stub ("Receive") print; null: nothing.
#define SCANMANAGER_SEND_ENUM(constant) #constant
#define SCANMANAGER_SEND_NONE(constant) nullptr
// For TEXT("a", "b") the pasted call becomes SCANMANAGER_SEND_TEXT("a", "b")(constant). It leaves
// "a" followed by SCANMANAGER_DROP(constant), which swallows the argument list left over. A
// nullptr as the first text, as for code 28, prints nothing.
#define SCANMANAGER_SEND_TEXT(send, receive) send SCANMANAGER_DROP
#define SCANMANAGER_RECEIVE_ENUM(constant) #constant
#define SCANMANAGER_RECEIVE_NONE(constant) nullptr
#define SCANMANAGER_RECEIVE_TEXT(send, receive) receive SCANMANAGER_DROP
#define SCANMANAGER_DROP(constant)

IMPLEMENT_META_INTERFACE(ScanManagerImpl, "halvo.IScanManagerImpl");

BpScanManagerImpl::BpScanManagerImpl(const sp<IBinder>& impl) : BpInterface<IScanManagerImpl>(impl) {}

#define SCANMANAGER_PROXY_ROW(X, code, constant, name, shape, params, args, none, flags, facade, print) \
    CF_RESULT(X, code) BpScanManagerImpl::name params {                                                \
        if (const char* text = SCANMANAGER_SEND_##print(constant)) printLine("Send", text);            \
        return CF_SHAPE(X, code)::call(remote(), IScanManagerImpl::descriptor, code, CF_FLAGS_##flags, \
                                       std::forward_as_tuple args);                                    \
    }
SCANMANAGER_METHODS(SCANMANAGER_PROXY_ROW, ScanManagerImpl)
#undef SCANMANAGER_PROXY_ROW

// CONSTANT rows have no case: their code is served by the row that takes the value.
#define SCANMANAGER_STUB_ROW(X, code, constant, name, shape, params, args, none, flags, facade, print) \
    SCANMANAGER_STUB_##facade(X, code, constant, name, print)
#define SCANMANAGER_STUB_CONSTANT(X, code, constant, name, print)
#define SCANMANAGER_STUB_OWN(X, code, constant, name, print) SCANMANAGER_STUB_FORWARD(X, code, constant, name, print)
#define SCANMANAGER_STUB_FORWARD(X, code, constant, name, print)                                  \
    case code:                                                                                     \
        if (!data.checkInterface(this)) return PERMISSION_DENIED;                                  \
        if (const char* text = SCANMANAGER_RECEIVE_##print(constant)) printLine("Receive", text);  \
        return CF_SHAPE(X, code)::serve(                                                           \
            data, reply,                                                                           \
            [this](auto&&... a) -> decltype(auto) { return this->name(std::forward<decltype(a)>(a)...); }, \
            [this](const std::string& s) { onCall(code, #name, s); });

status_t BnScanManagerImpl::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    switch (code) {
        SCANMANAGER_METHODS(SCANMANAGER_STUB_ROW, ScanManagerImpl)
        default:
            // Codes outside the table go to BBinder, which answers binder's own requests and
            // returns UNKNOWN_TRANSACTION for a code it does not know.
            return BBinder::onTransact(code, data, reply, flags);
    }
}

void BnScanManagerImpl::onCall(uint32_t, const char*, const std::string&) {}

}  // namespace android
