/*
 * Builds a table of named memory blocks from the #define lines of a text file. mmap_init reads the
 * file once, and parseLine sorts each line by the prefix or suffix of its name; lines that differ
 * only in suffix, such as _ADR and _LEN, fill the same entry. The order of the file matters,
 * because a _MEMORY_TYPE line uses the offsets and flag values defined before it. Lookups through
 * mmap_get_info share a lock with the loading and return pointers into the static table.
 */
#include "hutils/mmap.h"

#include <cutils/properties.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <string>

#include "common/BoardPath.h"

namespace {

// Taken by mmap_init and mmap_get_info. It is not recursive, so the helpers they call must not
// take it again.
std::mutex mmapLock;
mmap_info_t table[MMAP_MAX_ENTRIES];
int count = 0;
bool loaded = false;
unsigned miu1Offset, miu2Offset, miu0Length, miu1Length, miu2Length;
unsigned uncacheBit, cacheBit, cmaBit;
bool cmaEnable = false;

mmap_info_t* find(const char* name) {
    for (int i = 0; i < count; ++i) {
        if (strncmp(table[i].name, name, MMAP_NAME_SIZE) == 0) return &table[i];
    }
    return nullptr;
}

mmap_info_t* findOrCreate(const char* fullName) {
    char name[MMAP_NAME_SIZE];
    // Cut to 63 characters before the search, so that a longer name finds the entry it made
    // earlier instead of adding a second one.
    snprintf(name, sizeof(name), "%s", fullName);
    if (mmap_info_t* e = find(name)) return e;
    // A full table refuses new names only; existing entries can still be found and changed.
    // Callers have to expect null.
    if (count >= MMAP_MAX_ENTRIES) {
        printf("I:%s: buffer overflow, %s not stored\n", "get_info", name);
        return nullptr;
    }
    mmap_info_t* e = &table[count++];
    memset(e, 0, sizeof(*e));
    snprintf(e->name, sizeof(e->name), "%s", name);
    return e;
}

bool isSep(char c) { return c == ' ' || c == '\t' || c == '(' || c == ')'; }

bool hasPrefix(const char* s, const char* p) { return strncmp(s, p, strlen(p)) == 0; }

// Cuts the suffix off `name` when it ends with it.
bool cutSuffix(char* name, const char* suffix) {
    // The cut is made in the caller's buffer: after "FOO_ADR" matches "_ADR", the name left there
    // is "FOO". Without a match it stays as it was.
    size_t n = strlen(name), m = strlen(suffix);
    if (n < m || strcmp(name + n - m, suffix) != 0) return false;
    name[n - m] = '\0';
    return true;
}

// Text between "(" and ")" of value, or false.
bool inner(const char* value, std::string* out) {
    const char* open = strchr(value, '(');
    const char* close = open ? strchr(open, ')') : nullptr;
    if (!open || !close) return false;
    out->assign(open + 1, close);
    return true;
}

}  // namespace

// Combines flags by name: each flag is a table entry whose value was stored as its size. If
// UNCACHE is 2 and CMA is 4, "(UNCACHE | CMA)" gives 6. An unknown name is reported and adds
// nothing. strtok_r writes into its input, hence the separate copy of the text.
extern "C" unsigned DoCalculate_Logic_Or(const char* value) {
    std::string text;
    if (!inner(value, &text)) return 0;
    unsigned result = 0;
    char* save = nullptr;
    for (char* tok = strtok_r(&text[0], " \t|", &save); tok; tok = strtok_r(nullptr, " \t|", &save)) {
        if (mmap_info_t* e = find(tok)) result |= e->size;
        else printf("I:%s: %s: not fount\n", "get_info", tok);
    }
    return result;
}

// "(0x1 << 3)" gives 8. Both numbers are read as hexadecimal, with or without 0x, and a blank must
// follow the operator because %9s takes everything up to the next one.
extern "C" unsigned DoCalculate_Shift(const char* value) {
    std::string text;
    if (!inner(value, &text)) return 0;
    unsigned a = 0, b = 0;
    char op[10] = {0};
    if (sscanf(text.c_str(), "%x %9s %x", &a, op, &b) != 3) op[0] = '\0';
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such a shift gives 0.
    if (strcmp(op, "<<") == 0) return b >= 32 ? 0 : a << b;
    if (strcmp(op, ">>") == 0) return b >= 32 ? 0 : a >> b;
    printf("I:Error, not define case... [%s %s %d]\n", "mmap.cpp", __func__, __LINE__);
    return 0;
}

namespace {

// Changes the line in place. Lines without #define, or with nothing after the name, are ignored.
void parseLine(char* line) {
    char* def = strstr(line, "#define");
    if (!def) return;
    char* name = def + strlen("#define");
    while (*name == ' ' || *name == '\t') ++name;
    char* end = name;
    while (*end && !isSep(*end)) ++end;
    if (*end == '\0' || end == name) return;
    *end = '\0';
    // Two blanks, as in "#define A_LEN  0x10", make k 1 and the value " 0x10", which strtoul reads
    // as 16. For "#define CACHE (1 << 3)" the value is "(1 << 3)": the parenthesis is kept, as
    // inner needs it.
    size_t k = 0;
    while (isSep(end[1 + k])) ++k;
    // The value starts at the last separator: with a single one (the cut character itself) it is
    // empty and the line is ignored, as the board's own reader does.
    char* value = end + k;
    if (*value == '\0') return;

    char* key = name;
    unsigned long v = strtoul(value, nullptr, 0);
    auto setSize = [](const char* n, unsigned val) {
        if (mmap_info_t* e = findOrCreate(n)) e->size = val;
    };
    // The longer prefix has to be tested first, since a MIU_INTERVAL2 line would also pass the
    // MIU_INTERVAL test and set the wrong offset.
    if (hasPrefix(key, "MIU_INTERVAL2")) {
        miu2Offset = v;
        setSize("MIU_INTERVAL2", v);
    } else if (hasPrefix(key, "MIU_INTERVAL")) {
        miu1Offset = v;
        setSize("MIU_INTERVAL", v);
    } else if (hasPrefix(key, "MIU_DRAM_LEN0")) {
        miu0Length = v;
        setSize("MIU_DRAM_LEN0", v);
    } else if (hasPrefix(key, "MIU_DRAM_LEN1")) {
        miu1Length = v;
        setSize("MIU_DRAM_LEN1", v);
    } else if (cutSuffix(key, "_ADR")) {
        if (mmap_info_t* e = findOrCreate(key)) e->addr = v;
    } else if (cutSuffix(key, "_LEN")) {
        setSize(key, v);
    } else if (cutSuffix(key, "_MEMORY_TYPE")) {
        // Flags count only if their own lines came earlier in the file.
        unsigned type = DoCalculate_Logic_Or(value);
        mmap_info_t* e = findOrCreate(key);
        if (!e) return;
        e->memorytype = type;
        std::string text, first;
        if (inner(value, &text)) {
            size_t b = text.find_first_not_of(" \t|");
            if (b != std::string::npos) first = text.substr(b, text.find_first_of(" \t|", b) - b);
        }
        // Only the first name in the parentheses selects the unit. Its offset is added to the
        // address known so far: 0x1000 with an offset of 0x40000000 becomes 0x40001000. An _ADR
        // line after this one would replace that sum, so the address must come first.
        if (first.find("MIU1") != std::string::npos) {
            e->addr += miu1Offset;
            e->miuno = 1;
        } else if (first.find("MIU2") != std::string::npos) {
            e->addr += miu2Offset;
            e->miuno = 2;
        }
    } else if (hasPrefix(key, "MIU_DRAM_LEN2")) {
        miu2Length = v;
        setSize("MIU_DRAM_LEN2", v);
    } else if (cutSuffix(key, "_CMA_HID")) {
        if (mmap_info_t* e = findOrCreate(key)) {
            e->cmahid = static_cast<uint8_t>(v);
            if (e->cmahid) cmaEnable = true;
        }
    } else if (hasPrefix(key, "UNCACHE")) {
        uncacheBit = DoCalculate_Shift(value);
        setSize("UNCACHE", uncacheBit);
    } else if (hasPrefix(key, "CACHE")) {
        cacheBit = DoCalculate_Shift(value);
        setSize("CACHE", cacheBit);
    } else if (hasPrefix(key, "CMA")) {
        cmaBit = DoCalculate_Shift(value);
        setSize("CMA", cmaBit);
    }
}

}  // namespace

extern "C" int mmap_init(void) {
    std::lock_guard<std::mutex> lock(mmapLock);
    // loaded is set only after the file was read, so a call that could not open it can be
    // repeated.
    if (loaded) return 0;
    char path[PROPERTY_VALUE_MAX];
    if (property_get("halvo.mmappath", path, "") <= 0) snprintf(path, sizeof(path), "%s", "/config/mmap.ini");
    path[127 < PROPERTY_VALUE_MAX ? 127 : PROPERTY_VALUE_MAX - 1] = '\0';
    FILE* f = fopen(board::path(path).c_str(), "r");
    if (!f) {
        fprintf(stderr, "E:Faile to open %s, err=%s\n", path, strerror(errno));
        return -1;
    }
    char line[128];
    while (fgets(line, sizeof(line), f)) {
        size_t n = strlen(line);
        // No newline means that the line did not fit in the buffer, or that it is the last line of
        // a file without a final newline. In the second case the skipping below meets the end of
        // the file at once.
        bool whole = n > 0 && line[n - 1] == '\n';
        line[strcspn(line, "\r\n")] = '\0';
        parseLine(line);
        // The rest of an over-long line is not a line of its own.
        if (!whole) {
            int c;
            while ((c = fgetc(f)) != EOF && c != '\n') {}
        }
    }
    loaded = true;
    fclose(f);
    return 0;
}

extern "C" mmap_info_t* mmap_get_info(const char* blkname) {
    std::lock_guard<std::mutex> lock(mmapLock);
    if (!loaded || !blkname) return nullptr;
    mmap_info_t* e = find(blkname);
    if (!e) printf("I:%s: %s: not fount\n", "get_info", blkname);
    return e;
}

// These getters return 0 until a matching line has been read. This one gives the value of
// MIU_INTERVAL, the next that of MIU_INTERVAL2.
extern "C" unsigned int mmap_get_miu0_offset(void) { return miu1Offset; }
extern "C" unsigned int mmap_get_miu1_offset(void) { return miu2Offset; }
extern "C" unsigned int mmap_get_miu0_length(void) { return miu0Length; }
extern "C" unsigned int mmap_get_miu1_length(void) { return miu1Length; }
extern "C" unsigned int mmap_get_miu2_length(void) { return miu2Length; }
