// The transaction buffer: data bytes in the binder runtime's layout (little-endian, every value
// padded to 4 bytes with zeros) plus a table of the binder objects among them.
#ifndef ANDROID_PARCEL_H
#define ANDROID_PARCEL_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include <binder/IBinder.h>
#include <utils/Errors.h>
#include <utils/RefBase.h>
#include <utils/String16.h>
#include <utils/String8.h>
#include <utils/Vector.h>

namespace android {

class IBinder;
class IPCThreadState;
class ProcessState;

// A binder object inside a Parcel's data: the same size as the platform's 64-bit form.
struct flat_binder_object {
    uint32_t type;
    uint32_t flags;
    uint64_t binder;  // owning process of the object (0 for a null binder)
    uint64_t cookie;  // the object's id in its owner
};

enum {
    BINDER_TYPE_BINDER = B_PACK_CHARS('s', 'b', '*', 0x85),
    BINDER_TYPE_WEAK_BINDER = B_PACK_CHARS('w', 'b', '*', 0x85),
    BINDER_TYPE_HANDLE = B_PACK_CHARS('s', 'h', '*', 0x85),
    BINDER_TYPE_WEAK_HANDLE = B_PACK_CHARS('w', 'h', '*', 0x85),
};

enum {
    FLAT_BINDER_FLAG_PRIORITY_MASK = 0xff,
    FLAT_BINDER_FLAG_ACCEPTS_FDS = 0x100,
};

class Parcel {
public:
    Parcel();
    ~Parcel();

    const uint8_t* data() const;
    size_t dataSize() const;
    size_t dataAvail() const;
    size_t dataPosition() const;
    size_t dataCapacity() const;

    status_t setDataSize(size_t size);
    void setDataPosition(size_t pos) const;
    status_t setDataCapacity(size_t size);

    // Replaces the contents by a copy of `buffer` (no binder objects).
    status_t setData(const uint8_t* buffer, size_t len);

    // Appends `len` bytes of `parcel` from `start`, with the binder objects inside that range.
    status_t appendFrom(const Parcel* parcel, size_t start, size_t len);

    bool pushAllowFds(bool allowFds);
    void restoreAllowFds(bool lastValue);
    bool hasFileDescriptors() const;

    // Strict-mode policy word, then the descriptor as String16.
    status_t writeInterfaceToken(const String16& interface);
    bool enforceInterface(const String16& interface, IPCThreadState* threadState = nullptr) const;
    bool checkInterface(IBinder* binder) const;

    void freeData();

    // Offsets of the binder objects in the data.
    const size_t* objects() const;
    size_t objectsCount() const;

    status_t errorCheck() const;
    void setError(status_t err);

    status_t write(const void* data, size_t len);
    void* writeInplace(size_t len);
    status_t writeUnpadded(const void* data, size_t len);
    status_t writeInt32(int32_t val);
    status_t writeUint32(uint32_t val);
    status_t writeInt64(int64_t val);
    status_t writeUint64(uint64_t val);
    status_t writeFloat(float val);
    status_t writeDouble(double val);
    status_t writeIntPtr(intptr_t val);
    status_t writeBool(bool val);
    status_t writeCString(const char* str);
    status_t writeString8(const String8& str);
    status_t writeString16(const String16& str);
    status_t writeString16(const char16_t* str, size_t len);
    status_t writeStrongBinder(const sp<IBinder>& val);
    status_t writeWeakBinder(const wp<IBinder>& val);
    status_t writeInt32Array(size_t len, const int32_t* val);
    status_t writeByteArray(size_t len, const uint8_t* val);

    // The Java layer's "no exception" reply header: one int32 0.
    status_t writeNoException();

    void remove(size_t start, size_t amt);

    // Copies `len` bytes (the position moves by `len` padded to 4); nothing is copied and
    // NOT_ENOUGH_DATA returned when fewer remain.
    status_t read(void* outData, size_t len) const;
    const void* readInplace(size_t len) const;
    int32_t readInt32() const;
    status_t readInt32(int32_t* pArg) const;
    uint32_t readUint32() const;
    status_t readUint32(uint32_t* pArg) const;
    int64_t readInt64() const;
    status_t readInt64(int64_t* pArg) const;
    uint64_t readUint64() const;
    status_t readUint64(uint64_t* pArg) const;
    float readFloat() const;
    status_t readFloat(float* pArg) const;
    double readDouble() const;
    status_t readDouble(double* pArg) const;
    intptr_t readIntPtr() const;
    status_t readIntPtr(intptr_t* pArg) const;
    bool readBool() const;
    status_t readBool(bool* pArg) const;
    const char* readCString() const;
    String8 readString8() const;
    String16 readString16() const;
    const char16_t* readString16Inplace(size_t* outLen) const;
    sp<IBinder> readStrongBinder() const;
    wp<IBinder> readWeakBinder() const;
    int32_t readExceptionCode() const;

private:
    Parcel(const Parcel& o);
    Parcel& operator=(const Parcel& o);

    // The runtime's internals (host/binder/src).
    friend class BinderRuntime;

    status_t finishWrite(size_t len);
    status_t growData(size_t len);
    status_t continueWrite(size_t desired);
    status_t writeBinderObject(const sp<IBinder>& val, uint32_t type);
    template <class T> status_t readAligned(T* pArg) const;
    template <class T> T readAligned() const;
    template <class T> status_t writeAligned(T val);
    void dropObjectsFrom(size_t size);
    const flat_binder_object* readFlat(sp<IBinder>* out) const;

    struct Object {
        size_t offset;
        sp<IBinder> binder;
    };

    status_t mError;
    uint8_t* mData;
    size_t mDataSize;
    size_t mDataCapacity;
    mutable size_t mDataPos;
    std::vector<Object> mObjects;
    mutable std::vector<size_t> mOffsets;
    bool mAllowFds;
};

}  // namespace android

#endif  // ANDROID_PARCEL_H
