/*
 * Journals PIP calls and broadcasts PIP events to registered listener binders. A command
 * transaction enters through onTransact, which hands its event code to sendEvent and replies with
 * the count reached.
 */
#include "SimMediaManagers.h"

#include <algorithm>
#include <string>

namespace sim {

// Drops a comma only when a space follows, so "1, 2" becomes "1 2" while "1,2" and a trailing
// comma stay as they are.
std::string spacedArguments(const std::string& s) {
    std::string out;
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] == ',' && k + 1 < s.size() && s[k + 1] == ' ') continue;
        out += s[k];
    }
    return out;
}

void SimPipManager::onCall(uint32_t code, const char* name, const std::string& arguments) {
    mJournal.add("pip", code, name, spacedArguments(arguments));
}

int32_t SimPipManager::setListener(const android::sp<android::IBinder>& client) {
    if (client == nullptr) return android::BAD_VALUE;
    std::lock_guard<std::mutex> l(mMutex);
    // Duplicates are kept: a binder registered twice gets each event twice, until disconnect
    // removes all its entries.
    mListeners.push_back(client);
    return 0;
}

void SimPipManager::disconnect(const android::sp<android::IBinder>& client) {
    std::lock_guard<std::mutex> l(mMutex);
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), client), mListeners.end());
}

int SimPipManager::sendEvent(int32_t code) {
    std::vector<android::sp<android::IBinder>> listeners;
    {
        std::lock_guard<std::mutex> l(mMutex);
        listeners = mListeners;
    }
    android::PipEventRecord record{};
    record.eventCode = code;
    // Sent outside the lock and one-way: a listener that disconnects from its callback must
    // not wait for this loop, nor this loop for it.
    int reached = 0;
    for (const auto& b : listeners) {
        android::sp<android::IPipManagerClient> c = android::interface_cast<android::IPipManagerClient>(b);
        // Dead listeners are skipped and not counted, but they stay in the list.
        if (c == nullptr || !b->isBinderAlive()) continue;
        c->dataCallback(&record, sizeof record);
        ++reached;
    }
    mJournal.add("pip", kSendEventCode, "sendEvent", std::to_string(code) + " to " + std::to_string(reached));
    return reached;
}

android::status_t SimPipManager::onTransact(uint32_t code, const android::Parcel& data, android::Parcel* reply,
                                            uint32_t flags) {
    // Other codes go to the base class; this one is read as a bare int32, with no interface token
    // checked.
    if (code != kSendEventCode) return PipManagerDefaults::onTransact(code, data, reply, flags);
    const int32_t event = data.readInt32();
    const int reached = sendEvent(event);
    if (reply != nullptr) reply->writeInt32(reached);
    return android::NO_ERROR;
}

}  // namespace sim
