#include "playerimpl/IPlayerImpl.h"

namespace android {

CF_IMPLEMENT_INTERFACE(PlayerImpl, "halvo.IPlayerImpl", PLAYER_METHODS)

}  // namespace android

namespace {
#define PLAYER_COUNT(...) +1
static_assert(0 PLAYER_METHODS(PLAYER_COUNT, ) == 149, "disconnect and the 148 player operations");
static_assert(0 PLAYER_CODES_WITHOUT_METHOD(PLAYER_COUNT) == 11, "codes without an operation");
#undef PLAYER_COUNT
}  // namespace
static_assert(android::IPlayerImpl::TVPLAYER_GENERATEMVOPTIMING == 27 && android::IPlayerImpl::TVPLAYER_GET_PHASE == 158 &&
                  android::IPlayerImpl::DTV_GET_SCAN_MANAGER == 47,
              "the codes without an operation are in the enumeration");
