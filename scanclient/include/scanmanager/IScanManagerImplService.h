// The scan-manager service's entry object, registered as "halvo.ScanManagerImpl".
#pragma once

#include <clientframework/Entry.h>

#include "scanmanager/IScanManagerImpl.h"
#include "scanmanager/IScanManagerImplClient.h"

namespace android {
CF_DECLARE_ENTRY(ScanManagerImpl)
}  // namespace android
