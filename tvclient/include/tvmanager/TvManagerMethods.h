// ITvManager, described once: one row per method, in the interface's slot order.
//   M(X, code, constant, name, (result, parameter roles...), (parameters), (arguments),
//     no-connection result, SYNC | ONEWAY, facade: FORWARD | SOURCE (serialised) | OWN)
// The proxy, the stub, the facade's forwarders and the tests' catalogue are all made from it.
#pragma once

#include <clientframework/Interface.h>

#include "tvmanager/TvManagerTypes.h"

// The SPI flash and the flash share their four shapes: by bank (bank, buffer, size) and by
// address (address, size, buffer).
#define TVMANAGER_READ_BY_BANK(M, X, code, constant, name)                                            \
    M(X, code, constant, name, (bool, In<uint8_t>, OutBytes<2>, In<uint32_t>),                        \
      (uint8_t u8Bank, uint8_t * pu8Buffer, uint32_t u32Size), (u8Bank, pu8Buffer, u32Size), false, SYNC, FORWARD)
#define TVMANAGER_WRITE_BY_BANK(M, X, code, constant, name)                                           \
    M(X, code, constant, name, (bool, In<uint8_t>, InBytes<2>, In<uint32_t>),                         \
      (uint8_t u8Bank, const uint8_t* pu8Buffer, uint32_t u32Size), (u8Bank, pu8Buffer, u32Size), false, SYNC, FORWARD)
#define TVMANAGER_READ_BY_ADDR(M, X, code, constant, name)                                            \
    M(X, code, constant, name, (bool, In<uint32_t>, In<uint32_t>, OutBytes<1>),                       \
      (uint32_t u32FlashAddr, uint32_t u32ReadSize, uint8_t * pu8Readbuffer),                      \
      (u32FlashAddr, u32ReadSize, pu8Readbuffer), false, SYNC, FORWARD)
#define TVMANAGER_WRITE_BY_ADDR(M, X, code, constant, name)                                           \
    M(X, code, constant, name, (bool, In<uint32_t>, In<uint32_t>, InBytes<1>),                        \
      (uint32_t u32FlashAddr, uint32_t u32WriteSize, uint8_t * pu8Writebuffer),                    \
      (u32FlashAddr, u32WriteSize, pu8Writebuffer), false, SYNC, FORWARD)

#define TVMANAGER_METHODS(M, X)                                                                    \
    M(X, 1, DISCONNECT, disconnect, (void), (), (), , SYNC, OWN)                                       \
    M(X, 2, TVMANAGER_DISABLE_POWER_ON_LOGO, disablePowerOnLogo, (bool), (), (), false, SYNC, FORWARD) \
    M(X, 3, TVMANAGER_DISABLE_POWER_ON_MUSIC, disablePowerOnMusic, (bool), (), (), false, SYNC, FORWARD) \
    M(X, 4, TVMANAGER_DISABLE_SCART_OUT_RGB, disableScartOutRgb, (void), (), (), , SYNC, FORWARD)      \
    M(X, 5, TVMANAGER_ENABLE_POWER_ON_LOGO, enablePowerOnLogo, (bool, In<int32_t>),                   \
      (int32_t powerOnLogoMode), (powerOnLogoMode), false, SYNC, FORWARD)                          \
    M(X, 6, TVMANAGER_ENABLE_POWER_ON_MUSIC, enablePowerOnMusic, (bool), (), (), false, SYNC, FORWARD) \
    M(X, 7, TVMANAGER_ENABLE_SCART_OUT_RGB, enableScartOutRgb, (void), (), (), , SYNC, FORWARD)        \
    M(X, 8, TVMANAGER_ENTER_SLEEP_MODE, enterSleepMode, (void, In<bool>, In<bool>),                   \
      (bool bMode, bool bNoSignalPwDn), (bMode, bNoSignalPwDn), , SYNC, FORWARD)                   \
    M(X, 9, TVMANAGER_GET_CURRENT_INPUT_SOURCE, getCurrentInputSource, (int32_t), (), (), 0, SYNC, FORWARD) \
    M(X, 10, TVMANAGER_GET_SOURCE_LIST, getSourceList, (void, OutArray<int32_t, 38>),                 \
      (int32_t * SrctableOut), (SrctableOut), , SYNC, FORWARD)                                     \
    M(X, 11, TVMANAGER_GET_SYSTEM_BOARD_NAME, getSystemBoardName, (void, Out<String8>),               \
      (android::String8 & BoardNameOut), (BoardNameOut), , SYNC, FORWARD)                          \
    M(X, 12, TVMANAGER_GET_CURRENT_GAMMATABLE_NO, getSystemCurrentGammaTableNo, (int32_t), (), (), 0, SYNC, FORWARD) \
    M(X, 13, TVMANAGER_GET_SYSTEM_PANEL_NAME, getSystemPanelName, (void, Out<String8>),               \
      (android::String8 & PanelNameOut), (PanelNameOut), , SYNC, FORWARD)                          \
    M(X, 14, TVMANAGER_GET_SYSTEM_SW_VERSION, getSystemSoftwareVersion, (void, Out<String8>),         \
      (android::String8 & SWVersionOut), (SWVersionOut), , SYNC, FORWARD)                          \
    M(X, 15, TVMANAGER_GET_SYSTEM_TOTAL_GAMMATABLE_NO, getSystemTotalGammaTableNo, (int32_t), (), (), 0, SYNC, FORWARD) \
    M(X, 16, TVMANAGER_GET_TVINFO, getTvInfo, (void, Out<TvTypeInfo>), (TvTypeInfo & TvinfoOut),     \
      (TvinfoOut), , SYNC, FORWARD)                                                                \
    M(X, 17, TVMANAGER_IS_TV_BOOT_FINISHED, isTvBootFinished, (bool), (), (), false, SYNC, FORWARD)   \
    M(X, 18, TVMANAGER_IS_USBUPGRADE_FILE_VALID, isUsbUpgradeFileValid, (bool), (), (), false, SYNC, FORWARD) \
    M(X, 19, TVMANAGER_IS_USBUPGRADE_FILE_VALID_S, isUsbUpgradeFileValid, (bool, In<String8>),        \
      (android::String8 Filename), (Filename), false, SYNC, FORWARD)                               \
    M(X, 20, TVMANAGER_POWEROFF_MUSIC, playPowerOffMusic, (void, In<String8>, In<int32_t>),           \
      (android::String8 path, int32_t timer_us), (path, timer_us), , SYNC, FORWARD)                \
    M(X, 86, TVMANAGER_TVASYNCCOMMAND, processTvAsyncCommand, (bool), (), (), false, SYNC, FORWARD)   \
    M(X, 21, TVMANAGER_REBOOT_SYSTEM, rebootSystem, (void), (), (), , SYNC, FORWARD)                  \
    M(X, 81, TVMANAGER_PREPARE_REBOOT, prepareReboot, (void), (), (), , SYNC, FORWARD)                \
    M(X, 22, TVMANAGER_RESET_FOR_HBOOT_UPGRADE, resetForHbootUpgrade, (bool, In<String8>),            \
      (android::String8 Filename), (Filename), false, SYNC, FORWARD)                               \
    M(X, 23, TVMANAGER_RESET_FOR_NAND_UPGRADE, resetForNandUpgrade, (bool), (), (), false, SYNC, FORWARD) \
    M(X, 24, TVMANAGER_RESET_FOR_NETWORK_UPGRADE, resetForNetworkUpgrade, (bool), (), (), false, SYNC, FORWARD) \
    M(X, 28, TVMANAGER_RESET_FOR_FACTORY_DEFAULT, resetToFactoryDefault, (bool), (), (), false, SYNC, FORWARD) \
    M(X, 72, TVMANAGER_RESET_POST_EVENT, resetPostEvent, (void), (), (), , SYNC, FORWARD)             \
    M(X, 73, TVMANAGER_ENTER_STR_MODE, enterStrMode, (void), (), (), , ONEWAY, FORWARD)               \
    M(X, 87, TVMANAGER_EXIT_STR_MODE, exitStrMode, (void), (), (), , ONEWAY, FORWARD)                 \
    M(X, 76, TVMANAGER_SEND_STR_COMMAND, sendStrCommand, (bool, In<int32_t>, In<int32_t>, In<int32_t>), \
      (int32_t eCmd, int32_t wParam, int32_t lParam), (eCmd, wParam, lParam), false, SYNC, FORWARD) \
    M(X, 30, TVMANAGER_SET_INPUT_SOURCE, setInputSource, (bool, In<int32_t>), (int32_t eInputSrc),    \
      (eInputSrc), false, SYNC, SOURCE)                                                            \
    M(X, 31, TVMANAGER_SET_INPUT_SOURCE_WRITEDB, setInputSource,                                      \
      (bool, In<int32_t>, In<bool>, In<bool>, In<bool>),                                           \
      (int32_t eInputSrc, bool bWriteDB, bool bUpdateLock, bool bLock),                            \
      (eInputSrc, bWriteDB, bUpdateLock, bLock), false, SYNC, SOURCE)                              \
    M(X, 32, TVMANAGER_SET_VIDEO_MUTE, setVideoMute, (bool, In<bool>, In<int32_t>, In<int32_t>, In<int32_t>), \
      (bool bScreenMute, int32_t enColor, int32_t screenUnMuteTime, int32_t eSrcType),             \
      (bScreenMute, enColor, screenUnMuteTime, eSrcType), false, SYNC, FORWARD)                    \
    M(X, 34, TVMANAGER_SET_LANGUAGE, setLanguage, (void, In<int32_t>), (int32_t enLanguage),          \
      (enLanguage), , SYNC, FORWARD)                                                               \
    M(X, 35, TVMANAGER_GET_DTVROUTE, getCurrentDtvRoute, (int32_t), (), (), 0, SYNC, FORWARD)         \
    M(X, 36, TVMANAGER_UPDATE_CUS_INI, updateCustomerIniFile, (bool, In<String8>, In<String8>),       \
      (android::String8 & Keycode, android::String8 & KeyValue), (Keycode, KeyValue), false, SYNC, FORWARD) \
    M(X, 37, TVMANAGER_UPDATE_PNL_INI, updatePanelIniFile, (bool, In<String8>, In<String8>),          \
      (android::String8 & Keycode, android::String8 & KeyValue), (Keycode, KeyValue), false, SYNC, FORWARD) \
    M(X, 38, TVMANAGER_GET_DEFAULT_DISPLAY, getDefaultDisplay, (int16_t), (), (), 0, SYNC, FORWARD)   \
    M(X, 39, TVMANAGER_SET_DEFAULT_DISPLAY, setDefaultDisplay, (bool, In<int16_t>),                   \
      (int16_t defaultDisplay), (defaultDisplay), false, SYNC, FORWARD)                            \
    M(X, 40, TVMANAGER_RESET_FOR_USB_UPDATE, resetForUsbUpgrade, (bool, In<TvUsbUpgradeCfg>),         \
      (TvUsbUpgradeCfg upgradeCfg), (upgradeCfg), false, SYNC, FORWARD)                            \
    M(X, 41, TVMANAGER_GET_CUR_LANG_IDX, getCurrentLanguageIndex, (int32_t, In<String8>),             \
      (android::String8 & languageCode), (languageCode), 0, SYNC, FORWARD)                         \
    M(X, 42, TVMANAGER_GET_ROUTE_PATH_DTV_TYPE, getRoutePathDtvType, (int32_t, In<uint8_t>),          \
      (uint8_t index), (index), 0, SYNC, FORWARD)                                                  \
    M(X, 43, TVMANAGER_SETDEBUGMODE, setDebugMode, (void, In<bool>), (bool mode), (mode), , SYNC, FORWARD) \
    M(X, 44, TVMANAGER_SETENVIRONMENT, setEnvironment, (bool, In<String8>, In<String8>, In<bool>),    \
      (android::String8 name, android::String8 value, bool bDoSave), (name, value, bDoSave), false, SYNC, FORWARD) \
    M(X, 45, TVMANAGER_GETENVIRONMENT, getEnvironment, (String8, In<String8>), (android::String8 name), \
      (name), android::String8(), SYNC, FORWARD)                                                   \
    M(X, 47, TVMANAGER_SETGPIODEVICESTATUS, setGpioDeviceStatus, (bool, In<int32_t>, In<bool>),       \
      (int32_t pinId, bool enable), (pinId, enable), false, SYNC, FORWARD)                         \
    M(X, 48, TVMANAGER_GETGPIODEVICESTATUS, getGpioDeviceStatus, (int32_t, In<int32_t>), (int pinId), \
      (pinId), 0, SYNC, FORWARD)                                                                   \
    M(X, 49, TVMANAGER_GETFRCVERSION, getFrcVersion, (int32_t), (), (), 0, SYNC, FORWARD)             \
    M(X, 50, TVMANAGER_STARTBRANTELFMUPGRADE, startBrantelFirmwareUpgrade, (int32_t, In<String8>),    \
      (android::String8 fileName), (fileName), 0, SYNC, FORWARD)                                   \
    TVMANAGER_READ_BY_BANK(M, X, 51, TVMANAGER_READFROMSPIFLASHBYBANK, readFromSpiFlashByBank)       \
    TVMANAGER_READ_BY_ADDR(M, X, 52, TVMANAGER_READFROMSPIFLASHBYADDR, readFromSpiFlashByAddr)       \
    TVMANAGER_WRITE_BY_BANK(M, X, 53, TVMANAGER_WRITETOSPIFLASHBYBANK, writeToSpiFlashByBank)        \
    TVMANAGER_WRITE_BY_ADDR(M, X, 54, TVMANAGER_WRITETOSPIFLASHBYADDR, writeToSpiFlashByAddr)        \
    TVMANAGER_READ_BY_BANK(M, X, 77, TVMANAGER_READFROMFLASHBYBANK, readFromFlashByBank)             \
    TVMANAGER_WRITE_BY_BANK(M, X, 79, TVMANAGER_WRITETOFLASHBYBANK, writeToFlashByBank)              \
    TVMANAGER_READ_BY_ADDR(M, X, 78, TVMANAGER_READFROMFLASHBYADDR, readFromFlashByAddr)             \
    TVMANAGER_WRITE_BY_ADDR(M, X, 80, TVMANAGER_WRITETOFLASHBYADDR, writeToFlashByAddr)              \
    M(X, 55, TVMANAGER_READFROMEEPROM, readFromEeprom, (bool, In<uint16_t>, OutBytes<2>, In<uint16_t>), \
      (uint16_t u16Index, uint8_t * pu8Buffer, uint16_t u16Size), (u16Index, pu8Buffer, u16Size), false, SYNC, FORWARD) \
    M(X, 56, TVMANAGER_WRITETOEEPROM, writeToEeprom, (bool, In<uint16_t>, InBytes<2>, In<uint16_t>),  \
      (uint16_t u16Index, uint8_t * pu8Buffer, uint16_t u16Size), (u16Index, pu8Buffer, u16Size), false, SYNC, FORWARD) \
    M(X, 57, TVMANAGER_GETSARADCLEVEL, getSarAdcLevel, (uint8_t, In<uint8_t>), (uint8_t channelid),   \
      (channelid), 0, SYNC, FORWARD)                                                               \
    M(X, 58, TVMANAGER_GETZARNINTERFACECOMMAND, getZarnInterfaceCommand, (bool, InOut<String8>),      \
      (android::String8 & cmd), (cmd), false, SYNC, FORWARD)                                       \
    M(X, 59, TVMANAGER_SETZARNINTERFACECOMMAND, setZarnInterfaceCommand, (bool, In<String8>),         \
      (android::String8 cmd), (cmd), false, SYNC, FORWARD)                                         \
    M(X, 60, TVMANAGER_ENABLEI2C, enableI2c, (void, In<int32_t>), (int32_t gId), (gId), , SYNC, FORWARD) \
    M(X, 61, TVMANAGER_DISABLEI2C, disableI2c, (void, In<int32_t>), (int32_t gId), (gId), , SYNC, FORWARD) \
    M(X, 62, TVMANAGER_SETENVPOWERONLOGO, setEnvironmentPowerOnLogoMode, (bool, In<int32_t>),         \
      (int32_t eLogoMode), (eLogoMode), false, SYNC, FORWARD)                                      \
    M(X, 63, TVMANAGER_GETENVPOWERONLOGO, getEnvironmentPowerOnLogoMode, (int32_t), (), (), 0, SYNC, FORWARD) \
    M(X, 64, TVMANAGER_SETENVPOWERONMUSIC, setEnvironmentPowerOnMusicMode, (bool, In<int32_t>),       \
      (int32_t eMusicMode), (eMusicMode), false, SYNC, FORWARD)                                    \
    M(X, 65, TVMANAGER_GETENVPOWERONMUSIC, getEnvironmentPowerOnMusicMode, (int32_t), (), (), 0, SYNC, FORWARD) \
    M(X, 66, TVMANAGER_DISABLEZARNIR, disableZarnIr, (void), (), (), , SYNC, FORWARD)                 \
    M(X, 67, TVMANAGER_SETSOURCE, set_source, (void, In<int32_t>), (int32_t intdestsource),           \
      (intdestsource), , SYNC, FORWARD)                                                            \
    M(X, 68, TVMANAGER_GETSOURCE, get_source, (int32_t), (), (), 0, SYNC, FORWARD)                    \
    M(X, 69, TVMANAGER_SETZARNCOMMONCOMMAND, setZarnCommonCommand,                                    \
      (I16Block<1, 256>, In<String8>, Count<256>),                                                 \
      (android::String8 interfaceCommand, int32_t & datalength), (interfaceCommand, datalength),   \
      nullptr, SYNC, FORWARD)                                                                      \
    M(X, 70, TVMANAGER_GETCURRENTMAININPUTSOURCE, getCurrentMainInputSource, (uint8_t), (), (), 0, SYNC, FORWARD) \
    M(X, 71, TVMANAGER_GETCURRENTSUBINPUTSOURCE, getCurrentSubInputSource, (uint8_t), (), (), 0, SYNC, FORWARD) \
    M(X, 74, TVMANAGER_ISSIGNALSTABLE, isSignalStable, (bool, In<int32_t>), (int32_t inputSource),    \
      (inputSource), false, SYNC, FORWARD)                                                         \
    M(X, 96, TVMANAGER_GET_SIGNAL_STATUS, getSignalStatus, (int32_t, In<int32_t>), (int32_t inputSource), \
      (inputSource), 0, SYNC, FORWARD)                                                             \
    M(X, 75, TVMANAGER_SETCHANNEL, setChannel, (uint8_t, In<uint16_t>, In<bool>),                     \
      (uint16_t u16channelnum, bool bcheckblock), (u16channelnum, bcheckblock), 0, SYNC, FORWARD)  \
    M(X, 82, TVMANAGER_ISSUPPORTMODULE, isSupportModule, (bool, In<int32_t>), (int32_t module),       \
      (module), false, SYNC, FORWARD)                                                              \
    M(X, 83, TVMANAGER_EXECUTESHELLCMD, executeShellCmd, (int32_t, In<String8>), (android::String8 cmd), \
      (cmd), 0, SYNC, FORWARD)                                                                     \
    M(X, 84, TVMANAGER_GETCOMPILERFLAG, getCompilerFlag, (void, In<String8>, Out<String8>),           \
      (android::String8 flag, android::String8 & value), (flag, value), , SYNC, FORWARD)           \
    M(X, 85, TVMANAGER_SETDPMSWAKEUP, setDPMSWakeUpEnable, (void, In<bool>), (bool bEnable),          \
      (bEnable), , SYNC, FORWARD)                                                                  \
    M(X, 88, TVMANAGER_GET_CURRENTPROGRAMSPECIFICINFO, getCurrentProgramSpecificInfo,                 \
      (void, OutPtr<DTV_SPECIFIC_PROGINFO>), (DTV_SPECIFIC_PROGINFO * cResult), (cResult), , SYNC, FORWARD) \
    M(X, 89, TVMANAGER_GET_HDMIEDIDVERSIONLIST, getHdmiEdidVersionList, (void, OutArray<int32_t, 3>), \
      (int32_t * pU32VersionList), (pU32VersionList), , SYNC, FORWARD)                             \
    M(X, 90, TVMANAGER_SET_HDMIEDIDVERSION, setHdmiEdidVersion, (bool, In<int32_t>),                  \
      (int32_t u32Version), (u32Version), false, SYNC, FORWARD)                                    \
    M(X, 97, TVMANAGER_SET_HDMIEDIDVERSIONBYSOURCE, setHdmiEdidVersionBySource,                       \
      (bool, In<int32_t>, In<int32_t>), (int32_t inputSource, int32_t u32Version),                 \
      (inputSource, u32Version), false, SYNC, FORWARD)                                             \
    M(X, 91, TVMANAGER_SAVE_CURRENT_SYSTEM_STATE, saveCurrentSystemState, (void, In<uint32_t>),       \
      (uint32_t type), (type), , SYNC, FORWARD)                                                    \
    M(X, 92, TVMANAGER_GET_INPUT_SOURCE_LOCK, getInputSourceLock, (bool, In<uint32_t>),               \
      (uint32_t eHapiSrcType), (eHapiSrcType), false, SYNC, FORWARD)                               \
    M(X, 93, TVMANAGER_SET_INPUT_SOURCE_LOCK, setInputSourceLock, (bool, In<bool>, In<uint32_t>),     \
      (bool bLock, uint32_t eHapiSrcType), (bLock, eHapiSrcType), false, SYNC, FORWARD)            \
    M(X, 94, TVMANAGER_RESET_INPUT_SOURCE_LOCK, resetInputSourceLock, (bool), (), (), false, SYNC, FORWARD) \
    M(X, 95, TVMANAGER_GET_HDMITX_VERSION, getHdmitxVersion, (void, Out<String8>),                    \
      (android::String8 & SWVersionOut), (SWVersionOut), , SYNC, FORWARD)                          \
    M(X, 98, TVMANAGER_GET_HDMIEDIDVERSIONBYSOURCE, getHdmiEdidVersionBySource, (int32_t, In<int32_t>), \
      (int32_t inputSource), (inputSource), 0, SYNC, FORWARD)                                      \
    M(X, 99, TVMANAGER_GET_STORE_MODE_STATE, getStoreModeState, (bool), (), (), false, SYNC, FORWARD) \
    M(X, 100, TVMANAGER_SET_STORE_MODE_STATE, setStoreModeState, (bool, In<bool>), (bool state),      \
      (state), false, SYNC, FORWARD)

// setInputSource's two rows: declared, listed and called as forwarders, serialised by the facade.
#define CF_FACADE_KIND_SOURCE FORWARD

CF_DECLARE_SHAPES(TvManager, TVMANAGER_METHODS)
