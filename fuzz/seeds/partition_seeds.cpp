// Writes factory-data partitions made by linewarden's own writers into OUTDIR (seeds of the
// partition harnesses): blank, then with each kind of record burnt in turn.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PartitionSupport.h"
#include "factorydata/Layout.h"
#include "linewarden/FacApi_DataControl.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path out = argv[1];
    fs::create_directories(out);
    fuzz::partitionSetUp();
    const std::string blank(factorydata::kUsedSize, '\xFF');
    fuzz::writePartition(blank.data(), blank.size());
    const std::string part = factorydata::partitionPath();
    int n = 0;
    auto save = [&](const char* what) {
        fs::copy_file(part, out / (std::to_string(n++) + "-" + what), fs::copy_options::overwrite_existing);
    };
    save("blank");
    FacApi_DataControl control;
    std::vector<int> key(1100);
    for (size_t i = 0; i < key.size(); i++) key[i] = static_cast<int>((i * 37 + 11) & 0xFF);
    for (int len : {288, 289, 320, 1044}) control.HDCPKeyBurnByValue(0, key.data(), len, 1001);
    save("hdcp1x");
    for (int len : {128, 512, 1000}) control.CIPlusKeyBurnByValue(key.data(), len, 2002);
    save("ciplus");
    for (int type = 0; type <= 3; type++) control.CustomerDataBurnByValue(type, key.data(), 64, 3003 + type);
    save("customer");
    int mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    control.MACAddressBurn(mac);
    save("mac");
    control.BarcodeBurn("ZK2026SN0001234567");
    save("barcode");
    return 0;
}
