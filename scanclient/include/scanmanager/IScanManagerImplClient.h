// The one event the scan-manager service sends to a client: (nEvt, ext1, ext2).
#pragma once

#include <clientframework/TemplateClient.h>

namespace android {
CF_DECLARE_TEMPLATE_CLIENT(ScanManagerImpl)
}  // namespace android
