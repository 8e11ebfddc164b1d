// A small interface made from a table alone, as a new client is: interface, proxy, stub,
// defaults, instance facade, catalogue and call tool all expand from DEMO_METHODS.
#include <binder/Binder.h>
#include <binder/Parcel.h>
#include <clientframework/CallTool.h>
#include <clientframework/Interface.h>
#include <clientframework/testing/Catalogue.h>
#include <clientframework/testing/LocalFacade.h>
#include <gtest/gtest.h>
#include <utils/Mutex.h>

#include <string>
#include <vector>

namespace demo {
struct Item {
    int16_t id = 0;
    int32_t freq = 0;
};
struct Items {
    int16_t count = 0;
    Item entries[4];
};
// code 4 replies the frequency before the id
struct ItemReply {
    static constexpr auto members = std::make_tuple(&Item::freq, &Item::id);
};
}  // namespace demo

namespace clientframework {
template <>
struct Fields<demo::Item> {
    static constexpr auto members = std::make_tuple(&demo::Item::id, &demo::Item::freq);
};
template <>
struct Fields<demo::Items> {
    static constexpr auto members = std::make_tuple(CountedList<&demo::Items::count, &demo::Items::entries>{});
};
}  // namespace clientframework

#define DEMO_METHODS(M, X)                                                                          \
    M(X, 1, DEMO_DISCONNECT, disconnect, (void), (), (), , SYNC, OWN)                               \
    M(X, 2, DEMO_SET, setLevel, (bool, In<int32_t>, In<bool>), (int32_t level, bool save),          \
      (level, save), false, SYNC, FORWARD)                                                          \
    M(X, 3, DEMO_LIST, getItems, (void, Out<demo::Items>), (demo::Items & out), (out), , SYNC, FORWARD) \
    M(X, 4, DEMO_ITEM, getItem, (void, In<int32_t>, OutPtrAs<demo::Item, demo::ItemReply>),          \
      (int32_t index, demo::Item * out), (index, out), , SYNC, FORWARD)                             \
    M(X, 5, DEMO_PASS, passOn, (Passed<PassStatus>, InParcel, OutParcel),                           \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), -1, SYNC, FORWARD) \
    M(X, 6, DEMO_PING, ping, (void), (), (), , ONEWAY, FORWARD)                                    \
    M(X, 7, DEMO_PUT, putItem, (void, InAs<demo::Item, demo::ItemReply>), (demo::Item item), (item), , SYNC, FORWARD)

CF_DECLARE_SHAPES(Demo, DEMO_METHODS)

namespace android {

CF_DECLARE_INTERFACE(Demo, DEMO_METHODS)
CF_IMPLEMENT_INTERFACE(Demo, "halvo.IDemo", DEMO_METHODS)
CF_DECLARE_DEFAULTS(Demo, DEMO_METHODS)

// The service end: records each call as the stub saw it.
class RecordingDemo : public DemoDefaults {
public:
    struct Call {
        uint32_t code;
        std::string name, arguments;
    };
    std::vector<Call> calls;
    int32_t level = 0;
    bool setLevel(int32_t l, bool) override {
        level = l;
        return true;
    }
    void getItems(demo::Items& out) override {
        out.count = 2;
        out.entries[0] = demo::Item{1, 100};
        out.entries[1] = demo::Item{2, 200};
    }
    status_t passOn(const Parcel& request, Parcel* reply) override {
        reply->writeInt32(request.readInt32() + 1);
        return 7;
    }

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        calls.push_back(Call{code, name, arguments});
    }
};

// Its service object: hands out the one connection.
using DemoService = cftest::LocalService<IDemo, BpDemo, RecordingDemo>;

// An instance facade: forwarders from the table on its own connection.
class DemoFacade : public cftest::LocalFacade<IDemo> {
public:
    static sp<DemoFacade> connect() { return nullptr; }
    CF_DECLARE_FORWARDERS(Demo, DEMO_METHODS)
};
CF_DEFINE_FORWARDERS(DemoFacade, Demo, DEMO_METHODS)

}  // namespace android

// The call tool's main compiles here as a function of its own.
#define main demoCallMain
CF_CALL_TOOL_MAIN("demo-call", android::DemoFacade, Demo, DEMO_METHODS)
#undef main

using namespace android;

namespace {
const auto& entries() {
    static const auto e = CF_CATALOGUE(DemoFacade, Demo, DEMO_METHODS);
    return e;
}
}  // namespace

TEST(ClientTable, EveryRowThroughProxyStubAndFacade) {
    sp<DemoService> service = new DemoService();
    auto* rec = service->connection.get();
    sp<IDemo> proxy = service->connect(sp<RefBase>());
    sp<DemoFacade> facade = new DemoFacade();
    ASSERT_TRUE(facade->open(service));
    EXPECT_EQ(entries().size(), 7u);
    for (const auto& e : entries()) {
        SCOPED_TRACE(e.name);
        for (int through = 0; through < 2; ++through) {
            rec->calls.clear();
            const std::string expected = through == 0 ? e.callConnection(*proxy) : e.callFacade(facade.get());
            if (through == 1 && !e.facade) continue;
            ASSERT_EQ(rec->calls.size(), 1u);
            EXPECT_EQ(rec->calls[0].code, e.code);
            EXPECT_EQ(rec->calls[0].name, e.name);
            EXPECT_EQ(rec->calls[0].arguments, expected);
        }
    }
    EXPECT_EQ(std::string(entries()[5].constant), "DEMO_PING");
    EXPECT_EQ(entries()[5].flags, static_cast<uint32_t>(IBinder::FLAG_ONEWAY));
}

TEST(ClientTable, FacadeResultsWithAndWithoutAConnection) {
    sp<DemoService> service = new DemoService();
    sp<DemoFacade> facade = new DemoFacade();
    // no connection: the table's results, outputs alone
    demo::Items items;
    items.count = 9;
    EXPECT_FALSE(facade->setLevel(3, true));
    facade->getItems(items);
    EXPECT_EQ(items.count, 9);
    Parcel request, reply;
    EXPECT_EQ(facade->passOn(request, &reply), -1);

    ASSERT_TRUE(facade->open(service));
    EXPECT_TRUE(facade->setLevel(3, true));
    facade->getItems(items);
    ASSERT_EQ(items.count, 2);
    EXPECT_EQ(items.entries[1].freq, 200);
    request.writeInterfaceToken(IDemo::descriptor);
    request.writeInt32(41);
    request.setDataPosition(0);
    EXPECT_EQ(facade->passOn(request, &reply), 7);
    reply.setDataPosition(0);
    EXPECT_EQ(reply.readInt32(), 42);
    demo::Item item;
    item.id = 5;
    facade->getItem(0, &item);  // the service's default answers nothing: both fields read 0
    EXPECT_EQ(item.id, 0);
    facade->getItem(0, nullptr);

    facade->disconnect();
    EXPECT_FALSE(facade->setLevel(4, false));
    EXPECT_EQ(static_cast<RecordingDemo*>(service->connection.get())->level, 3);
}

TEST(ClientTable, CallToolWithoutAServiceSaysSo) {
    char tool[] = "demo-call", op[] = "setLevel", a[] = "3", b[] = "true", bad[] = "noSuch";
    char* withArgs[] = {tool, op, a, b, nullptr};
    EXPECT_EQ(demoCallMain(4, withArgs), 1);  // connect() gives no facade
    char* unknown[] = {tool, bad, nullptr};
    EXPECT_EQ(demoCallMain(2, unknown), 2);
    char* wrong[] = {tool, op, nullptr};
    EXPECT_EQ(demoCallMain(2, wrong), 2);  // the arguments are refused before any connection is made
}
