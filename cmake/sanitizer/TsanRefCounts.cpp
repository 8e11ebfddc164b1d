// Thread-sanitizer builds only: compiled into every program and library that links Debian's
// libutils. libutils is not instrumented, so the atomic reference counts that order an object's
// last use on one thread before its destruction on another are invisible to the sanitizer, and
// every such hand-over reads as a race. These definitions stand in front of libutils' own
// (interposition), tell the sanitizer what the counts synchronise, and call the real ones:
// each release publishes the releasing thread's accesses, and the thread that destroys the
// object takes them over first. Races that the counts do not order still show.
#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <utils/RefBase.h>

extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);

namespace {

template <typename Fn>
Fn next(const char* symbol) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
}

// One synchronisation object per counted object: its weak-reference block, which outlives it.
void* syncOf(const android::RefBase* object) { return object->getWeakRefs(); }

}  // namespace

namespace android {

void RefBase::decStrong(const void* id) const {
    static const auto real = next<void (*)(const RefBase*, const void*)>("_ZNK7android7RefBase9decStrongEPKv");
    __tsan_release(syncOf(this));
    __tsan_acquire(syncOf(this));
    real(this, id);
}

void RefBase::weakref_type::decWeak(const void* id) {
    static const auto real = next<void (*)(weakref_type*, const void*)>("_ZN7android7RefBase12weakref_type7decWeakEPKv");
    __tsan_release(this);
    __tsan_acquire(this);
    real(this, id);
}

// Called by the count that reached zero, before the object goes: every earlier release is in.
void RefBase::onLastStrongRef(const void* /*id*/) { __tsan_acquire(syncOf(this)); }
void RefBase::onLastWeakRef(const void* /*id*/) { __tsan_acquire(syncOf(this)); }

}  // namespace android
#endif
