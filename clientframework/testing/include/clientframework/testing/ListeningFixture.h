// A client test's board whose facade has a listener from the start.
#pragma once

#include <clientframework/testing/WireItems.h>
#include <utils/RefBase.h>

namespace wireitems {

template <class Facade, class Listener>
class ListeningClientFixture : public ClientFixture<Facade> {
protected:
    explicit ListeningClientFixture(const char* service) : ClientFixture<Facade>(service) {}
    void SetUp() override {
        ClientFixture<Facade>::SetUp();
        if (this->facade != nullptr) this->facade->setListener(listener);
    }
    android::sp<Listener> listener = new Listener();
};

}  // namespace wireitems
