// Board ini chain: system ini -> model ini -> panel ini.
#pragma once

#include <iniparser/iniparser.h>

#ifdef __cplusplus
extern "C" {
#endif

// 0 with all three dictionaries loaded (owned by the caller), -1 with none.
int tvini_init(dictionary** sysINI, dictionary** modelINI, dictionary** panelINI);
void tvini_free(dictionary* sysINI, dictionary* modelINI, dictionary* panelINI);

// 1 when all u32ReadSize bytes at u32EmmcAddr of the eMMC device were read, else 0.
int emmcRead(unsigned int u32EmmcAddr, unsigned int u32ReadSize, unsigned char* pu8Readbuffer);

// The ini reader has no unsigned getter: the string value through base-0 strtoul.
unsigned int iniparser_getunsignedint(const dictionary* d, const char* key, unsigned int notfound);

#ifdef __cplusplus
}
#endif
