// Object form of the storage operations, as the UART handlers use it: key and MAC bytes come as
// arrays of int, one byte value per int.
#pragma once

class FacApi_DataControl {
public:
    virtual ~FacApi_DataControl() = default;
    virtual int Init();

    bool HDCPKeyBurnByValue(int type, int* key, int len, long id);
    bool HDCPKeyKSVCatch(int type, char* out);
    long HDCPKeyIDCatch(int type);
    bool CIPlusKeyBurnByValue(int* key, int len, int id);
    int CIPlusKeyIDCatch();
    bool CustomerDataBurnByValue(int type, int* data, int len, int id);
    int CustomerDataIDCatch(int type);
    bool MACAddressBurn(int* mac);
    bool MACAddressCatch(char* out);
    bool BarcodeBurn(const char* code);
    int BarcodeCatch(char* out);
};
