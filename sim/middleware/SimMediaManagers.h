// The simulated audio manager ("halvo.AudioManager") and PIP manager ("halvo.PipManager"): they
// journal what they are asked; the PIP manager sends an event to its listeners on command
// (transaction kSendEventCode: int32 event code, from pipmanager-call).
#pragma once

#include <middleware/AudioManager.h>
#include <middleware/PipManager.h>

#include <mutex>
#include <vector>

#include "JournalledManager.h"

namespace sim {

constexpr uint32_t kSendEventCode = 1000;

class SimAudioManager : public JournalledManager<android::AudioManagerDefaults> {
public:
    explicit SimAudioManager(Journal& journal) : JournalledManager(journal, "audio", &spacedArguments) {}
    int32_t setAudioCaptureSource(int32_t, int32_t) override { return 0; }
};

class SimPipManager : public android::PipManagerDefaults {
public:
    explicit SimPipManager(Journal& journal) : mJournal(journal) {}
    void disconnect(const android::sp<android::IBinder>& client) override;
    int32_t setListener(const android::sp<android::IBinder>& client) override;
    android::status_t onTransact(uint32_t code, const android::Parcel& data, android::Parcel* reply,
                                 uint32_t flags = 0) override;
    // Sends event `code` to every listener; the number reached.
    int sendEvent(int32_t code);

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override;

private:
    Journal& mJournal;
    std::mutex mMutex;
    std::vector<android::sp<android::IBinder>> mListeners;
};

}  // namespace sim
