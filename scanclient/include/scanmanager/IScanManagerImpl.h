// One client's connection with the scan-manager service: IScanManagerImpl, its proxy
// BpScanManagerImpl (which prints "Send ..." before each transaction) and its stub
// BnScanManagerImpl (which prints "Receive ..."), made from the method table.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include "scanmanager/ScanManagerMethods.h"

// Rows by facade kind: CONSTANT rows share their code with another row and have no enumerator.
#define SCANMANAGER_CODE_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    SCANMANAGER_CODE_##facade(X, code, constant)
#define SCANMANAGER_CODE_FORWARD(X, code, constant) CF_CODE_ROW(X, code, constant)
#define SCANMANAGER_CODE_OWN(X, code, constant) CF_CODE_ROW(X, code, constant)
#define SCANMANAGER_CODE_CONSTANT(X, code, constant)

namespace android {
CF_DECLARE_INTERFACE_CODES(ScanManagerImpl, SCANMANAGER_METHODS, SCANMANAGER_CODE_ROW)
}  // namespace android
