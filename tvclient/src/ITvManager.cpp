#include "tvmanager/ITvManager.h"

namespace android {

CF_IMPLEMENT_INTERFACE(TvManager, "halvo.ITvManager", TVMANAGER_METHODS)

}  // namespace android
