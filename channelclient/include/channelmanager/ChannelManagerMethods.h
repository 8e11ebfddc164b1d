// IChannelManager, described once: one row per method, in the interface's slot order (which is
// not the order of the codes).
//   M(X, code, constant, name, (result, parameter roles...), (parameters), (arguments),
//     no-connection result, SYNC, facade: FORWARD | NOT_IMPLEMENTED (prints "Not Implement", then
//     forwards) | NO_TRANSACTION (prints "Not Implement", sends nothing) | OWN,
//     no-connection message: SILENT | SAY("text"))
// A NO_TRANSACTION row (the NVOD information, on the unassigned code 19) has no enumerator, its
// proxy sends nothing and the stub has no case for it.
#pragma once

#include <clientframework/Interface.h>

#include "channelmanager/ChannelManagerTypeDefine.h"

#define CHANNELMANAGER_METHODS(M, X)                                                                       \
    M(X, 1, DISCONNECT, disconnect, (void), (), (), , SYNC, OWN, SILENT)                                          \
    M(X, 2, CHANNELMANAGER_addProgramToFavorite, addProgramToFavorite,                                     \
      (void, In<int32_t>, In<int32_t>, In<int16_t>, In<int32_t>),                                       \
      (int32_t favoriteId, int32_t programNo, int16_t programType, int32_t programId),                  \
      (favoriteId, programNo, programType, programId), , SYNC, FORWARD, SILENT)                               \
    M(X, 3, CHANNELMANAGER_changeToFirstService, changeToFirstService, (bool, In<int32_t>, In<int32_t>),    \
      (int32_t enInputType, int32_t enServiceType), (enInputType, enServiceType), false, SYNC, FORWARD, SILENT) \
    M(X, 34, CHANNELMANAGER_genMixProgList, genMixProgList, (bool, In<bool>), (bool backup), (backup),      \
      false, SYNC, FORWARD, SILENT)                                                                           \
    M(X, 4, CHANNELMANAGER_deleteProgramFavorite, deleteProgramFromFavorite,                               \
      (void, In<int32_t>, In<int32_t>, In<int16_t>, In<int32_t>),                                       \
      (int32_t favoriteId, int32_t programNo, int16_t programType, int32_t programId),                  \
      (favoriteId, programNo, programType, programId), , SYNC, FORWARD, SILENT)                               \
    M(X, 10, CHANNELMANAGER_GetCurrChannelNumber, getCurrChannelNumber, (int32_t), (), (), 0, SYNC, FORWARD, SILENT) \
    M(X, 14, CHANNELMANAGER_GetProgramAttributes, getProgramAttribute,                                     \
      (bool, In<int32_t>, In<int32_t>, In<int8_t>, In<int16_t>),                                        \
      (int32_t enProgramAttribute, int32_t programNo, int8_t programType, int16_t programId),           \
      (enProgramAttribute, programNo, programType, programId), false, SYNC, FORWARD, SILENT)                  \
    M(X, 17, CHANNELMANAGER_GetProgramCount, getProgramCount, (int32_t, In<int32_t>),                       \
      (int32_t programCountType), (programCountType), 0, SYNC, FORWARD, SILENT)                               \
    M(X, 6, CHANNELMANAGER_GetProgramInfo, getProgramInfo,                                                 \
      (void, In<ProgramInfoQueryCriteria>, In<int32_t>, OutPtrAs<ProgramInfo, ProgramInfoFullReply>),                      \
      (ProgramInfoQueryCriteria & ProgInfoQuery, int32_t programInfoType, ProgramInfo * pResult),       \
      (ProgInfoQuery, programInfoType, pResult), , SYNC, FORWARD, SAY("getProgramInfo Error"))                \
    M(X, 16, CHANNELMANAGER_GetProgramName, getProgramName,                                                \
      (void, In<int32_t>, In<int16_t>, In<int16_t>, Out<String8>),                                      \
      (int32_t progNo, int16_t progType, int16_t progId, android::String8 & progName),                  \
      (progNo, progType, progId, progName), , SYNC, FORWARD, SILENT)                                          \
    M(X, 15, CHANNELMANAGER_ProgramMove, moveProgram, (void, In<int32_t>, In<int32_t>),                     \
      (int32_t progSourcePosition, int32_t progTargetPosition), (progSourcePosition, progTargetPosition), \
      , SYNC, FORWARD, SILENT)                                                                                \
    M(X, 12, CHANNELMANAGER_ProgramDown, programDown, (void, In<int32_t>), (int32_t progLoopType),          \
      (progLoopType), , SYNC, FORWARD, SILENT)                                                                \
    M(X, 11, CHANNELMANAGER_ProgramUp, programUp, (void, In<int32_t>), (int32_t progLoopType),              \
      (progLoopType), , SYNC, FORWARD, SILENT)                                                                \
    M(X, 7, CHANNELMANAGER_ReturnToPreviousProgram, returnToPreviousProgram, (void), (), (), , SYNC, FORWARD, SILENT) \
    M(X, 8, CHANNELMANAGER_SelectProgram, selectProgram, (void, In<int32_t>, In<int8_t>, In<int16_t>),     \
      (int32_t u32ProgNumber, int8_t u8ProgType, int16_t u16ProgID), (u32ProgNumber, u8ProgType, u16ProgID), \
      , SYNC, FORWARD, SILENT)                                                                                \
    M(X, 13, CHANNELMANAGER_SetProgramAttributes, setProgramAttribute,                                     \
      (void, In<int32_t>, In<int32_t>, In<int16_t>, In<int32_t>, In<bool>),                             \
      (int32_t enProgramAttribute, int32_t programNo, int16_t programType, int32_t programId,           \
       bool attributeValue),                                                                            \
      (enProgramAttribute, programNo, programType, programId, attributeValue), , SYNC, FORWARD, SILENT)       \
    M(X, 5, CHANNELMANAGER_SetProgramName, setProgramName,                                                 \
      (void, In<int32_t>, In<int16_t>, In<int32_t>, In<String8>),                                       \
      (int32_t programNum, int16_t programType, int32_t programId, android::String8 porgramName),       \
      (programNum, programType, programId, porgramName), , SYNC, FORWARD, SILENT)                             \
    M(X, 9, CHANNELMANAGER_ProgramsSwitch, switchPrograms, (void, In<int32_t>, In<int32_t>),                \
      (int32_t srcProgramId, int32_t destProgramId), (srcProgramId, destProgramId), , SYNC, FORWARD, SILENT)  \
    M(X, 18, CHANNELMANAGER_GetNvodSrvCount, getNvodReferenceServicesCount, (int32_t), (), (), 0, SYNC,           \
      NOT_IMPLEMENTED, SILENT)                                                                          \
    M(X, 19, CHANNELMANAGER_GetNvodSrvInfo, getNvodReferenceServicesInfo, (void, In<int32_t>, Out<GetServiceInfos>), \
      (int32_t maxProgNum, GetServiceInfos & info), (maxProgNum, info), , SYNC, NO_TRANSACTION, SILENT)      \
    M(X, 20, CHANNELMANAGER_UpdateSscPara, UpdateSscPara, (bool), (), (), false, SYNC, FORWARD, SILENT)           \
    M(X, 21, SETDEBUGMODE, setDebugMode, (void, In<bool>), (bool mode), (mode), , SYNC, FORWARD, SILENT)          \
    M(X, 22, CHANNELMANAGER_ATSC_selectProgram, selectProgram, (bool, In<uint16_t>, In<uint16_t>),          \
      (uint16_t u16MajorNumber, uint16_t u16MinorNumber), (u16MajorNumber, u16MinorNumber), false, SYNC,      \
      FORWARD, SAY("get mChannelManager Error"))                                                        \
    M(X, 23, CHANNELMANAGER_ATSC_setProgramName, setProgramName, (void, In<uint16_t>, In<uint16_t>, In<String8>), \
      (uint16_t u16MajorNumber, uint16_t u16MinorNumber, android::String8 porgramName),                 \
      (u16MajorNumber, u16MinorNumber, porgramName), , SYNC, FORWARD, SAY("get mChannelManager Error"))       \
    M(X, 24, CHANNELMANAGER_ATSC_getProgramInfo, getProgramInfo, (void, In<int32_t>, OutPtrAs<ProgramInfo, ProgramInfoShortReply>), \
      (int32_t queryIndex, ProgramInfo * pResult), (queryIndex, pResult), , SYNC, FORWARD,                    \
      SAY("get mChannelManager Error"))                                                                 \
    M(X, 25, CHANNELMANAGER_ATSC_getCurrentProgramInfo, getCurrentProgramInfo,                             \
      (void, OutPtrAs<ProgramInfo, ProgramInfoMuteReply>), (ProgramInfo * pResult), (pResult), , SYNC, FORWARD,             \
      SAY("get mChannelManager Error"))                                                                 \
    M(X, 26, CHANNELMANAGER_ATSC_changeDtvToFirstService, changeDtvToManualFirstService, (bool, In<int32_t>), \
      (int32_t u16RfCh), (u16RfCh), false, SYNC, FORWARD, SAY("get mChannelManager Error"))                   \
    M(X, 27, CHANNELMANAGER_ATSC_deleteAllMainList, deleteAllMainList, (bool), (), (), false, SYNC, FORWARD,      \
      SAY("get mChannelManager Error"))                                                                 \
    M(X, 28, CHANNELMANAGER_ATSC_deleteDtvMainList, deleteDtvMainList, (bool), (), (), false, SYNC, FORWARD,      \
      SAY("get mChannelManager Error"))                                                                 \
    M(X, 29, CHANNELMANAGER_ATSC_deleteAtvMainList, deleteAtvMainList, (bool), (), (), false, SYNC, FORWARD,      \
      SAY("get mChannelManager Error"))                                                                 \
    M(X, 30, CHANNELMANAGER_ATSC_deleteChannelInfoByRf, deleteChannelInformationByRf, (bool, In<int16_t>),  \
      (int16_t u8RfCh), (u8RfCh), false, SYNC, FORWARD, SAY("get mChannelManager Error"))                     \
    M(X, 31, CHANNELMANAGER_ATSC_getCurrentChannelInfo, getCurrentChannelInformation, (void, OutPtr<ChannelInfo>), \
      (ChannelInfo * pResult), (pResult), , SYNC, FORWARD, SAY("get mChannelManager Error"))                  \
    M(X, 32, CHANNELMANAGER_ATSC_changeProgramList, changeProgramList, (bool), (), (), false, SYNC, FORWARD,      \
      SAY("get mChannelManager Error"))                                                                 \
    M(X, 33, CHANNELMANAGER_ATSC_getProgramInfoById, getProgramInfoById, (Passed<PassStatusServedOk>, InParcel, OutParcel),                      \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), -1, SYNC, FORWARD,           \
      SAY("get getProgramInfoById Error"))                                                              \
    M(X, 35, CHANNELMANAGER_ATSC_isRFNumberValid, isRFNumberValid, (bool, In<int8_t>), (int8_t u8RFCh),     \
      (u8RFCh), false, SYNC, FORWARD, SAY("get isRFNumberValid Error"))

// Declared, listed and called as forwarders; the facade says "Not Implement" first.
#define CF_FACADE_KIND_NOT_IMPLEMENTED FORWARD
#define CF_FACADE_KIND_NO_TRANSACTION FORWARD

CF_DECLARE_SHAPES(ChannelManager, CHANNELMANAGER_METHODS)
