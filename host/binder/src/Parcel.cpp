// Parcel: the data bytes in the runtime's layout and the table of binder objects among them.
#include <binder/Parcel.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include <binder/IPCThreadState.h>

#include "Hot.h"
#include "ObjectTable.h"

#define PAD_SIZE(s) (((s) + 3) & ~static_cast<size_t>(3))

namespace android {

namespace {
// Kept in step with the platform's StrictMode PENALTY_GATHER bit.
constexpr int32_t STRICT_MODE_PENALTY_GATHER = 0x100;
constexpr size_t kFlatSize = sizeof(flat_binder_object);
static_assert(kFlatSize == 24, "flat object layout");

// Whether `len` more bytes lie within `size` from `pos` (without wrapping around).
bool fits(size_t pos, size_t len, size_t size) { return pos + len >= pos && pos + len <= size; }
}  // namespace

BINDER_HOT Parcel::Parcel()
    : mError(NO_ERROR), mData(nullptr), mDataSize(0), mDataCapacity(0), mDataPos(0),
      mAllowFds(true) {}

// The objects go with mObjects.
BINDER_HOT Parcel::~Parcel() {
    if (mData != nullptr) free(mData);
}

const uint8_t* Parcel::data() const { return mData; }
size_t Parcel::dataSize() const { return mDataSize > mDataPos ? mDataSize : mDataPos; }
size_t Parcel::dataAvail() const { return mDataSize > mDataPos ? mDataSize - mDataPos : 0; }
size_t Parcel::dataPosition() const { return mDataPos; }
size_t Parcel::dataCapacity() const { return mDataCapacity; }

status_t Parcel::setDataSize(size_t size) {
    if (size > INT32_MAX) return BAD_VALUE;
    const size_t old = mDataSize;
    status_t err = continueWrite(size);
    if (err == NO_ERROR) {
        // Bytes that a larger size brings in read as zeros, not as old heap contents.
        if (size > old) memset(mData + old, 0, size - old);
        mDataSize = size;
        if (mDataPos > size) mDataPos = size;
    }
    return err;
}

// Never beyond the data: reads from there fail, and a write never grows the buffer from a
// position that nothing was written up to.
BINDER_HOT void Parcel::setDataPosition(size_t pos) const {
    mDataPos = pos < mDataSize ? pos : mDataSize;
}

status_t Parcel::setDataCapacity(size_t size) {
    if (size > INT32_MAX) return BAD_VALUE;
    if (size > mDataCapacity) return continueWrite(size);
    return NO_ERROR;
}

status_t Parcel::setData(const uint8_t* buffer, size_t len) {
    if (len > INT32_MAX) return BAD_VALUE;
    freeData();
    status_t err = continueWrite(len);
    if (err == NO_ERROR && len > 0) {
        memcpy(mData, buffer, len);
        mDataSize = len;
    }
    return err;
}

status_t Parcel::appendFrom(const Parcel* parcel, size_t offset, size_t len) {
    if (parcel == nullptr || len > INT32_MAX || offset > INT32_MAX) return BAD_VALUE;
    if (offset + len > parcel->mDataSize) return BAD_VALUE;
    if (len == 0) return NO_ERROR;
    const size_t startPos = mDataPos;
    if (startPos + len < startPos) return BAD_VALUE;
    if (startPos + len > mDataCapacity) {
        status_t err = growData(len);
        if (err != NO_ERROR) return err;
    }
    memmove(mData + startPos, parcel->mData + offset, len);
    dropObjectsFrom(startPos);  // bytes there are overwritten
    for (const Object& o : parcel->mObjects) {
        if (o.offset >= offset && o.offset + kFlatSize <= offset + len) {
            mObjects.push_back({startPos + (o.offset - offset), o.binder});
        }
    }
    return finishWrite(len);
}

bool Parcel::pushAllowFds(bool allowFds) {
    const bool old = mAllowFds;
    if (!allowFds) mAllowFds = false;
    return old;
}

void Parcel::restoreAllowFds(bool lastValue) { mAllowFds = lastValue; }

bool Parcel::hasFileDescriptors() const { return false; }

status_t Parcel::writeInterfaceToken(const String16& interface) {
    writeInt32(IPCThreadState::self()->getStrictModePolicy() | STRICT_MODE_PENALTY_GATHER);
    return writeString16(interface);
}

bool Parcel::checkInterface(IBinder* binder) const {
    return binder != nullptr && enforceInterface(binder->getInterfaceDescriptor());
}

bool Parcel::enforceInterface(const String16& interface, IPCThreadState* threadState) const {
    const int32_t strictPolicy = readInt32();
    if (threadState == nullptr) threadState = IPCThreadState::self();
    if ((threadState->getLastTransactionBinderFlags() & IBinder::FLAG_ONEWAY) != 0) {
        threadState->setStrictModePolicy(0);
    } else {
        threadState->setStrictModePolicy(strictPolicy);
    }
    size_t len = 0;
    const char16_t* str = readString16Inplace(&len);
    return str != nullptr && len == interface.size() &&
           (len == 0 || memcmp(str, interface.string(), len * sizeof(char16_t)) == 0);
}

BINDER_HOT void Parcel::freeData() {
    mObjects.clear();
    mOffsets.clear();
    if (mData != nullptr) {
        free(mData);
        mData = nullptr;
    }
    mDataSize = mDataCapacity = mDataPos = 0;
    mError = NO_ERROR;
    mAllowFds = true;
}

const size_t* Parcel::objects() const {
    mOffsets.clear();
    for (const Object& o : mObjects) mOffsets.push_back(o.offset);
    return mOffsets.empty() ? nullptr : mOffsets.data();
}

size_t Parcel::objectsCount() const { return mObjects.size(); }

status_t Parcel::errorCheck() const { return mError; }
void Parcel::setError(status_t err) { mError = err; }

status_t Parcel::finishWrite(size_t len) {
    if (len > INT32_MAX) return BAD_VALUE;
    mDataPos += len;
    if (mDataPos > mDataSize) mDataSize = mDataPos;
    return NO_ERROR;
}

status_t Parcel::growData(size_t len) {
    if (len > INT32_MAX) return BAD_VALUE;
    const size_t need = std::max(mDataPos, mDataSize) + len;
    if (need > INT32_MAX) return NO_MEMORY;
    size_t newSize = (need * 3) / 2;
    if (newSize < 64) newSize = 64;
    if (newSize > INT32_MAX) newSize = need;
    return continueWrite(newSize);
}

status_t Parcel::continueWrite(size_t desired) {
    if (desired > INT32_MAX) return BAD_VALUE;
    if (desired < mDataSize) dropObjectsFrom(desired);
    if (desired == mDataCapacity) return NO_ERROR;
    if (desired == 0) {
        free(mData);
        mData = nullptr;
        mDataCapacity = 0;
        mDataSize = 0;
        if (mDataPos > 0) mDataPos = 0;
        return NO_ERROR;
    }
    uint8_t* data = static_cast<uint8_t*>(realloc(mData, desired));
    if (data == nullptr) {
        mError = NO_MEMORY;
        return NO_MEMORY;
    }
    mData = data;
    mDataCapacity = desired;
    if (mDataSize > desired) mDataSize = desired;
    if (mDataPos > desired) mDataPos = desired;
    return NO_ERROR;
}

void Parcel::dropObjectsFrom(size_t size) {
    // Objects whose bytes reach `size` or beyond are no longer intact.
    mObjects.erase(std::remove_if(mObjects.begin(), mObjects.end(),
                                  [size](const Object& o) { return o.offset + kFlatSize > size; }),
                   mObjects.end());
}

status_t Parcel::write(const void* data, size_t len) {
    if (len > INT32_MAX) return BAD_VALUE;
    void* const d = writeInplace(len);
    if (d == nullptr) return mError != NO_ERROR ? mError : NO_MEMORY;
    if (len > 0) memcpy(d, data, len);
    return NO_ERROR;
}

void* Parcel::writeInplace(size_t len) {
    if (len > INT32_MAX) return nullptr;
    const size_t padded = PAD_SIZE(len);
    if (mDataPos + padded < mDataPos) return nullptr;
    if (mDataPos + padded > mDataCapacity) {
        if (growData(padded) != NO_ERROR) return nullptr;
    }
    uint8_t* const data = mData + mDataPos;
    if (padded != len) memset(data + len, 0, padded - len);
    finishWrite(padded);
    return data;
}

status_t Parcel::writeUnpadded(const void* data, size_t len) {
    if (len > INT32_MAX) return BAD_VALUE;
    if (mDataPos + len > mDataCapacity) {
        status_t err = growData(len);
        if (err != NO_ERROR) return err;
    }
    if (len > 0) memcpy(mData + mDataPos, data, len);
    return finishWrite(len);
}

template <class T>
status_t Parcel::writeAligned(T val) {
    static_assert(PAD_SIZE(sizeof(T)) == sizeof(T), "unaligned value type");
    return writeUnpadded(&val, sizeof(T));
}

status_t Parcel::writeInt32(int32_t val) { return writeAligned(val); }
status_t Parcel::writeUint32(uint32_t val) { return writeAligned(val); }
status_t Parcel::writeInt64(int64_t val) { return writeAligned(val); }
status_t Parcel::writeUint64(uint64_t val) { return writeAligned(val); }
status_t Parcel::writeFloat(float val) { return writeAligned(val); }
status_t Parcel::writeDouble(double val) { return writeAligned(val); }
status_t Parcel::writeIntPtr(intptr_t val) { return writeAligned(static_cast<int64_t>(val)); }
status_t Parcel::writeBool(bool val) { return writeInt32(val ? 1 : 0); }

status_t Parcel::writeCString(const char* str) {
    if (str == nullptr) return BAD_VALUE;
    return write(str, strlen(str) + 1);
}

status_t Parcel::writeString8(const String8& str) {
    status_t err = writeInt32(static_cast<int32_t>(str.bytes()));
    if (str.bytes() > 0 && err == NO_ERROR) err = write(str.string(), str.bytes() + 1);
    return err;
}

status_t Parcel::writeString16(const String16& str) {
    return writeString16(str.string(), str.size());
}

status_t Parcel::writeString16(const char16_t* str, size_t len) {
    if (str == nullptr) return writeInt32(-1);
    if (len >= INT32_MAX / sizeof(char16_t)) return BAD_VALUE;
    status_t err = writeInt32(static_cast<int32_t>(len));
    if (err != NO_ERROR) return err;
    const size_t bytes = len * sizeof(char16_t);
    uint8_t* const data = static_cast<uint8_t*>(writeInplace(bytes + sizeof(char16_t)));
    if (data == nullptr) return mError != NO_ERROR ? mError : NO_MEMORY;
    if (bytes > 0) memcpy(data, str, bytes);
    memset(data + bytes, 0, sizeof(char16_t));
    return NO_ERROR;
}

status_t Parcel::writeBinderObject(const sp<IBinder>& val, uint32_t kind) {
    flat_binder_object obj{};
    obj.flags = 0x7f | FLAT_BINDER_FLAG_ACCEPTS_FDS;
    if (val == nullptr) {
        obj.type = kind == 0 ? BINDER_TYPE_BINDER : BINDER_TYPE_WEAK_BINDER;
    } else {
        const status_t err = runtime::flatten(val, kind != 0, &obj);
        if (err != NO_ERROR) return err;
    }
    const size_t pos = mDataPos;
    status_t err = writeUnpadded(&obj, kFlatSize);
    if (err != NO_ERROR) return err;
    // Whatever object the bytes held before is gone; keep the table in offset order.
    mObjects.erase(std::remove_if(mObjects.begin(), mObjects.end(),
                                  [pos](const Object& o) {
                                      return o.offset < pos + kFlatSize && pos < o.offset + kFlatSize;
                                  }),
                   mObjects.end());
    if (val != nullptr) {
        auto it = std::lower_bound(mObjects.begin(), mObjects.end(), pos,
                                   [](const Object& o, size_t p) { return o.offset < p; });
        mObjects.insert(it, Object{pos, val});
    }
    return NO_ERROR;
}

status_t Parcel::writeStrongBinder(const sp<IBinder>& val) { return writeBinderObject(val, 0); }

status_t Parcel::writeWeakBinder(const wp<IBinder>& val) {
    return writeBinderObject(val.promote(), 1);
}

status_t Parcel::writeInt32Array(size_t len, const int32_t* val) {
    if (val == nullptr) return writeInt32(-1);
    if (len > INT32_MAX / sizeof(int32_t)) return BAD_VALUE;
    status_t err = writeInt32(static_cast<int32_t>(len));
    if (err == NO_ERROR) err = write(val, len * sizeof(int32_t));
    return err;
}

status_t Parcel::writeByteArray(size_t len, const uint8_t* val) {
    if (val == nullptr) return writeInt32(-1);
    if (len > INT32_MAX) return BAD_VALUE;
    status_t err = writeInt32(static_cast<int32_t>(len));
    if (err == NO_ERROR) err = write(val, len);
    return err;
}

status_t Parcel::writeNoException() { return writeInt32(0); }

void Parcel::remove(size_t start, size_t amt) {
    if (start >= mDataSize || amt == 0) return;
    if (amt > mDataSize - start) amt = mDataSize - start;
    memmove(mData + start, mData + start + amt, mDataSize - start - amt);
    std::vector<Object> kept;
    for (Object& o : mObjects) {
        if (o.offset + kFlatSize <= start) kept.push_back(o);
        else if (o.offset >= start + amt) kept.push_back({o.offset - amt, o.binder});
    }
    mObjects.swap(kept);
    mDataSize -= amt;
    if (mDataPos > start + amt) mDataPos -= amt;
    else if (mDataPos > start) mDataPos = start;
}

status_t Parcel::read(void* outData, size_t len) const {
    if (len > INT32_MAX) return BAD_VALUE;
    const size_t padded = PAD_SIZE(len);
    if (!fits(mDataPos, padded, mDataSize)) return NOT_ENOUGH_DATA;
    if (len > 0) memcpy(outData, mData + mDataPos, len);
    mDataPos += padded;
    return NO_ERROR;
}

const void* Parcel::readInplace(size_t len) const {
    if (len > INT32_MAX) return nullptr;
    const size_t padded = PAD_SIZE(len);
    if (!fits(mDataPos, padded, mDataSize)) return nullptr;
    const void* data = mData + mDataPos;
    mDataPos += padded;
    return data;
}

template <class T>
status_t Parcel::readAligned(T* pArg) const {
    if (!fits(mDataPos, sizeof(T), mDataSize)) return NOT_ENOUGH_DATA;
    memcpy(pArg, mData + mDataPos, sizeof(T));
    mDataPos += sizeof(T);
    return NO_ERROR;
}

template <class T>
T Parcel::readAligned() const {
    T result{};  // stays zero when nothing is left
    readAligned(&result);
    return result;
}

int32_t Parcel::readInt32() const { return readAligned<int32_t>(); }
status_t Parcel::readInt32(int32_t* pArg) const { return readAligned(pArg); }
uint32_t Parcel::readUint32() const { return readAligned<uint32_t>(); }
status_t Parcel::readUint32(uint32_t* pArg) const { return readAligned(pArg); }
int64_t Parcel::readInt64() const { return readAligned<int64_t>(); }
status_t Parcel::readInt64(int64_t* pArg) const { return readAligned(pArg); }
uint64_t Parcel::readUint64() const { return readAligned<uint64_t>(); }
status_t Parcel::readUint64(uint64_t* pArg) const { return readAligned(pArg); }
float Parcel::readFloat() const { return readAligned<float>(); }
status_t Parcel::readFloat(float* pArg) const { return readAligned(pArg); }
double Parcel::readDouble() const { return readAligned<double>(); }
status_t Parcel::readDouble(double* pArg) const { return readAligned(pArg); }
intptr_t Parcel::readIntPtr() const { return static_cast<intptr_t>(readAligned<int64_t>()); }
status_t Parcel::readIntPtr(intptr_t* pArg) const {
    int64_t v = 0;
    status_t err = readAligned(&v);
    if (err == NO_ERROR) *pArg = static_cast<intptr_t>(v);
    return err;
}
bool Parcel::readBool() const { return readInt32() != 0; }
status_t Parcel::readBool(bool* pArg) const {
    int32_t v = 0;
    status_t err = readInt32(&v);
    if (err == NO_ERROR) *pArg = v != 0;
    return err;
}

const char* Parcel::readCString() const {
    if (mDataPos >= mDataSize) return nullptr;
    const size_t avail = mDataSize - mDataPos;
    const char* str = reinterpret_cast<const char*>(mData + mDataPos);
    const size_t len = strnlen(str, avail);
    if (len >= avail) return nullptr;
    mDataPos = std::min(mDataPos + PAD_SIZE(len + 1), mDataSize);
    return str;
}

String8 Parcel::readString8() const {
    const int32_t size = readInt32();
    if (size > 0 && size < INT32_MAX) {
        const char* str = static_cast<const char*>(readInplace(static_cast<size_t>(size) + 1));
        if (str != nullptr) return String8(str, static_cast<size_t>(size));
    }
    return String8();
}

String16 Parcel::readString16() const {
    size_t len = 0;
    const char16_t* str = readString16Inplace(&len);
    if (str == nullptr) return String16();
    if (reinterpret_cast<uintptr_t>(str) % alignof(char16_t) != 0) {
        std::u16string aligned(len, u'\0');
        memcpy(&aligned[0], str, len * sizeof(char16_t));
        return String16(aligned.data(), len);
    }
    return String16(str, len);
}

const char16_t* Parcel::readString16Inplace(size_t* outLen) const {
    const int32_t size = readInt32();
    if (size >= 0 && size < INT32_MAX) {
        *outLen = static_cast<size_t>(size);
        const uint8_t* str = static_cast<const uint8_t*>(
                readInplace((static_cast<size_t>(size) + 1) * sizeof(char16_t)));
        // The data need not be 2-aligned (a position set by the caller): bytes, not char16_t.
        char16_t end = 1;
        if (str != nullptr) {
            memcpy(&end, str + static_cast<size_t>(size) * sizeof(char16_t), sizeof(end));
        }
        if (end == 0) return reinterpret_cast<const char16_t*>(str);
    }
    *outLen = 0;
    return nullptr;
}

const flat_binder_object* Parcel::readFlat(sp<IBinder>* out) const {
    const size_t pos = mDataPos;
    if (!fits(pos, kFlatSize, mDataSize)) return nullptr;
    const flat_binder_object* obj = reinterpret_cast<const flat_binder_object*>(mData + pos);
    mDataPos = pos + kFlatSize;
    auto it = std::lower_bound(mObjects.begin(), mObjects.end(), pos,
                               [](const Object& o, size_t p) { return o.offset < p; });
    if (it != mObjects.end() && it->offset == pos) *out = it->binder;
    return obj;
}

sp<IBinder> Parcel::readStrongBinder() const {
    sp<IBinder> binder;
    readFlat(&binder);
    return binder;
}

wp<IBinder> Parcel::readWeakBinder() const { return readStrongBinder(); }

int32_t Parcel::readExceptionCode() const {
    // The Java layer's reply header: 0, or an exception code (a fat header -128 is skipped).
    int32_t code = readInt32();
    if (code == -128) {
        // The header's size counts its own size word; the skip ends at the data's end.
        const int32_t headerSize = readInt32();
        if (headerSize > 4) {
            const size_t skip = static_cast<size_t>(headerSize) - 4;
            setDataPosition(dataPosition() + std::min(skip, dataAvail()));
        }
        return 0;
    }
    return code;
}

}  // namespace android
