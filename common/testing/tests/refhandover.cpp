// Hands RefBase objects between two threads the way services do, for the thread-sanitizer
// suppression test. "handover": only the reference counts pass the object on (strong and weak
// lifetime). "destructor-race": the destructor writes what the other thread writes unguarded.
#include <utils/RefBase.h>
#include <utils/StrongPointer.h>

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

using android::RefBase;
using android::sp;
using android::wp;

// Outside the anonymous namespace and printed at the end, so no store to it is optimised away.
int gShared = 0;

namespace {

// Virtual base like every binder interface, so releases read the vptr.
class Victim : public virtual RefBase {
public:
    explicit Victim(bool weakLifetime, bool touchShared) : mTouch(touchShared) {
        if (weakLifetime) extendObjectLifetime(OBJECT_LIFETIME_WEAK);
    }
    ~Victim() override {
        if (mTouch) gShared = 1;
    }
    int value() const { return mValue; }

private:
    bool mTouch;
    int mValue = 7;
};

// The other thread uses the object (published by a lock, as a binder call would) and then
// drops its strong reference; the last reference goes on this thread, later, ordered after
// that drop by the reference counts alone, which the sanitizer cannot see.
int handOver(bool weakLifetime, bool race) {
    sp<Victim> mine = new Victim(weakLifetime, race);
    wp<Victim> weak = mine;
    sp<Victim> theirs = mine;
    int seen = 0;
    std::mutex published;
    std::condition_variable done;
    std::thread t([&, race, held = std::move(theirs)]() mutable {
        {
            std::lock_guard<std::mutex> l(published);
            seen = held->value();
        }
        done.notify_all();
        held.clear();
        if (race) gShared = 2;  // after its reference is gone: nothing orders this
    });
    {
        std::unique_lock<std::mutex> l(published);
        done.wait(l, [&] { return seen != 0; });
    }
    usleep(50 * 1000);  // lets the other thread drop its reference first (either order is a hand-over)
    mine.clear();   // strong lifetime: freed here
    weak.clear();   // weak lifetime: freed here
    t.join();
    return seen == 7 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "handover") == 0) return handOver(false, false) | handOver(true, false);
    if (argc == 2 && strcmp(argv[1], "destructor-race") == 0) {
        const int rc = handOver(false, true);
        printf("%d\n", gShared);
        return rc;
    }
    fprintf(stderr, "usage: refhandover handover|destructor-race\n");
    return 2;
}
