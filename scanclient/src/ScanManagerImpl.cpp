// Builds the application's facade from the method table: calls go out through the generated
// forwarders, and events come back through relay to the listener. The service is looked up by the
// name in kNames.
#define LOG_TAG "ScanManagerImpl"

#include "scanmanager/ScanManagerImpl.h"

#include <clientframework/InstanceFacade.h>

namespace android {

namespace {
const clientframework::ServiceNames kNames = {
    "halvo.ScanManagerImpl", LOG_TAG, "ScanManagerImplService not published, waiting...\n",
    "Can't get halvo.ScanManagerImpl service!\n"};
}  // namespace

CF_DEFINE_INSTANCE_FACADE(ScanManagerImpl, ScanManagerImpl, ScanManagerImplListener, mScanManagerImplService, kNames)

void ScanManagerImpl::PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) {
    clientframework::relay(mLock, mListener, [&](ScanManagerImplListener& l) { l.PostEvent_Template(nEvt, ext1, ext2); });
}

// startAutoUpdateScan forwards like any other row.
#define CF_FACADE_CONSTANT CF_FACADE_FORWARD
// Expands the startAutoUpdateScan row too, so CF_FACADE_CONSTANT must still be defined at this
// point.
CF_DEFINE_FORWARDERS(ScanManagerImpl, ScanManagerImpl, SCANMANAGER_METHODS)
#undef CF_FACADE_CONSTANT

}  // namespace android
