// The shape of the simulated managers that only journal what they are asked (factory, CI and
// audio managers): one object serves every client, so a client's disconnect ends nothing; each
// call is journalled under the service's short name, its arguments as `format` writes them.
#pragma once

#include <string>

#include "Journal.h"

namespace sim {

// The journal's arguments separated by blanks: "setAudioCaptureSource 0 1".
std::string spacedArguments(const std::string& arguments);

template <class Defaults>
class JournalledManager : public Defaults {
public:
    using Format = std::string (*)(const std::string&);
    JournalledManager(Journal& journal, const char* service, Format format = nullptr)
        : mJournal(journal), mService(service), mFormat(format) {}
    void disconnect() override {}

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        mJournal.add(mService, code, name, mFormat != nullptr ? mFormat(arguments) : arguments);
    }

private:
    Journal& mJournal;
    const char* mService;
    Format mFormat;
};

}  // namespace sim
