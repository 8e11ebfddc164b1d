// Outside commands and system properties.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

// Runs "sys_control <sub>" through the shell and waits: 0 when it exited 0, else 1.
int SystemCmd(const char* sub);
// The property's value, or `def` when it is empty or missing (empty for a null `def`).
std::string SystemPropertyGet(const char* key, const char* def);
// 1 when set, 0 when refused.
int SystemPropertySet(const char* key, const char* value);

// 1 when exactly `n` bytes were read (the bytes there are in `buf` all the same).
int FileRead(const char* path, unsigned char* buf, unsigned int n);
// 1 when the file can be opened for reading.
int FileExist(const char* path);
// Entries of the folder other than "." and ".."; 0 when it cannot be opened.
int FileCountsByPath(const char* path);
// The name of the folder's first entry other than "." and ".." (a static buffer of 128 bytes);
// an empty text when there is none or its name does not fit.
char* FileGetFirstItem(const char* path);
// Positions of `text` at which `word` starts (overlaps count).
int WordTimes(const char* text, const char* word);
// The text of a result file that a sub-command wrote (at most `max` bytes): regular files only,
// links not followed; empty when there is none.
std::string ReadResultFile(const char* path, size_t max);
// Sleeps `ms` milliseconds; none for 0 or less.
void sleepMs(int ms);
void* initEthAction(void*);
void ehtInit();

// The board utilities.
class FacApi_CommonFun {
public:
    virtual ~FacApi_CommonFun() = default;
    virtual int Init() { return 0; }
    std::string GetIP();
    bool CheckWifi();
    int GetUSBCount();
    int GetUSBConnectStatus(unsigned char out[10]);
    int sendKeyEvent(int code);
    int GetCurrentKeyPad();
};

// Made at start-up; null until then.
extern std::atomic<FacApi_CommonFun*> mCom;
