// The call tool's arguments, role by role: a table with one row per kind of parameter, its tool
// main run in this process against a service object here. A value the parameter cannot hold is
// refused on one line, exit 2, before any connection is made; what is taken reaches the service
// as given.
#include <binder/Binder.h>
#include <binder/Parcel.h>
#include <clientframework/CallTool.h>
#include <clientframework/Interface.h>
#include <clientframework/testing/LocalFacade.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace rolestest {
struct Time {
    uint16_t year = 0;
    uint8_t month = 0;
    int8_t offset = 0;
};
// Codes that send the offset before the year, and no month.
struct TimeShort {
    static constexpr auto members = std::make_tuple(&Time::offset, &Time::year);
};
enum Kind { KIND_A = 0, KIND_B = 1, KIND_C = 2 };
struct Image {
    uint8_t bytes[6];
};
}  // namespace rolestest

namespace clientframework {
template <>
struct Fields<rolestest::Time> {
    static constexpr auto members =
        std::make_tuple(&rolestest::Time::year, &rolestest::Time::month, &rolestest::Time::offset);
};
template <>
struct EnumRange<rolestest::Kind> {
    static constexpr int64_t first = rolestest::KIND_A, last = rolestest::KIND_C;
};
}  // namespace clientframework

using rolestest::Image;
using rolestest::Kind;
using rolestest::Time;
using rolestest::TimeShort;

#define ROLES_METHODS(M, X)                                                                                    \
    M(X, 1, R_DISCONNECT, disconnect, (void), (), (), , SYNC, OWN)                                             \
    M(X, 2, R_INTS, ints, (bool, In<int8_t>, In<uint16_t>, In<int32_t>, In<uint32_t>),                         \
      (int8_t a, uint16_t b, int32_t c, uint32_t d), (a, b, c, d), false, SYNC, FORWARD)                      \
    M(X, 3, R_TEXT, text, (void, In<bool>, In<String8>), (bool on, android::String8 name), (on, name), , SYNC, \
      FORWARD)                                                                                                 \
    M(X, 4, R_RECORD, record, (void, In<Time>, InPtr<Time>), (Time t, const Time* p), (t, p), , SYNC, FORWARD) \
    M(X, 5, R_ENUM, pick, (int32_t, In<Kind>), (Kind k), (k), 0, SYNC, FORWARD)                               \
    M(X, 6, R_WRITE, write, (bool, In<uint16_t>, InBytes<2>, In<uint16_t>),                                    \
      (uint16_t at, const uint8_t* bytes, uint16_t size), (at, bytes, size), false, SYNC, FORWARD)            \
    M(X, 7, R_READ, read, (bool, In<uint32_t>, In<uint32_t>, OutBytes<1>),                                     \
      (uint32_t at, uint32_t size, uint8_t* bytes), (at, size, bytes), false, SYNC, FORWARD)                  \
    M(X, 8, R_WIDE, wide, (bool, In64<int64_t>, In64<uint32_t>), (int64_t a, uint32_t b), (a, b), false, SYNC, \
      FORWARD)                                                                                                 \
    M(X, 9, R_IMAGE, image, (bool, RawInPtr<Image>, RawOutPtr<Image>), (const Image* in, Image* out),         \
      (in, out), false, SYNC, FORWARD)                                                                         \
    M(X, 10, R_ARRAY, array, (bool, InArray<int32_t, 3>, OutArray<int16_t, 2>), (const int32_t* in, int16_t* out), \
      (in, out), false, SYNC, FORWARD)                                                                         \
    M(X, 11, R_SIZED, sized, (bool, OutSized<uint32_t, 1>, In<uint32_t>), (uint32_t * values, uint32_t count), \
      (values, count), false, SYNC, FORWARD)                                                                   \
    M(X, 12, R_PASS, pass, (Passed<PassStatus>, InParcel, OutParcel),                                          \
      (const android::Parcel& request, android::Parcel* reply), (request, reply), -1, SYNC, FORWARD)           \
    M(X, 13, R_INOUT, inout, (bool, InOut<int32_t>, InOutAs<Time, TimeShort>, InOutPtr<Time>),                 \
      (int32_t & n, Time& t, Time* p), (n, t, p), false, SYNC, FORWARD)                                        \
    M(X, 14, R_OUT, outs, (void, Out<int32_t>, OutPtr<Time>, OutAs<Time, TimeShort>, OutPtrAs<Time, TimeShort>), \
      (int32_t & n, Time* p, Time& t, Time* q), (n, p, t, q), , SYNC, FORWARD)                                 \
    M(X, 15, R_COUNTED, counted, (I16Block<1, 8>, In<String8>, Count<8>), (android::String8 cmd, int32_t & length), \
      (cmd, length), nullptr, SYNC, FORWARD)                                                                   \
    M(X, 16, R_AS, as, (void, InAs<Time, TimeShort>), (Time t), (t), , SYNC, FORWARD)                          \
    M(X, 17, R_INTS_TWO, ints, (bool, In<int32_t>, In<int32_t>), (int32_t a, int32_t b), (a, b), false, SYNC,  \
      FORWARD)

CF_DECLARE_SHAPES(Roles, ROLES_METHODS)

namespace android {

CF_DECLARE_INTERFACE(Roles, ROLES_METHODS)
CF_IMPLEMENT_INTERFACE(Roles, "halvo.IRoles", ROLES_METHODS)
CF_DECLARE_DEFAULTS(Roles, ROLES_METHODS)

// The service end: each call as the stub read it, "code name arguments".
class RecordingRoles : public RolesDefaults {
public:
    std::vector<std::string> calls;

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        calls.push_back(std::to_string(code) + " " + name + " " + arguments);
    }
};

using RolesService = cftest::LocalService<IRoles, BpRoles, RecordingRoles>;

class RolesFacade : public cftest::LocalFacade<IRoles> {
public:
    static sp<RolesService>& service() {
        static sp<RolesService> s = new RolesService();
        return s;
    }
    static int& connects() {
        static int n = 0;
        return n;
    }
    static sp<RolesFacade> connect() {
        ++connects();
        sp<RolesFacade> f = new RolesFacade();
        f->open(service());
        return f;
    }
    CF_DECLARE_FORWARDERS(Roles, ROLES_METHODS)
};
CF_DEFINE_FORWARDERS(RolesFacade, Roles, ROLES_METHODS)

}  // namespace android

#define main rolesCallMain
CF_CALL_TOOL_MAIN("roles-call", android::RolesFacade, Roles, ROLES_METHODS)
#undef main

using android::RolesFacade;

namespace {

struct Ran {
    int status;
    std::string out, err;
    std::vector<std::string> calls;  // what reached the service
    int connects;
};

Ran runTool(const std::vector<std::string>& args) {
    std::vector<std::string> words = {"roles-call"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    RolesFacade::service()->connection->calls.clear();
    RolesFacade::connects() = 0;
    const std::string base = "/tmp/roles-call." + std::to_string(getpid());
    Ran r{};
    {
        testing_support::FdCapture out(1, base + ".out");
        testing_support::FdCapture err(2, base + ".err");
        r.status = rolesCallMain(static_cast<int>(words.size()), argv.data());
        r.out = out.text();
        r.err = err.text();
    }
    unlink((base + ".out").c_str());
    unlink((base + ".err").c_str());
    r.calls = RolesFacade::service()->connection->calls;
    r.connects = RolesFacade::connects();
    return r;
}

std::string hexOf(size_t bytes) { return std::string(bytes * 2, 'a'); }

}  // namespace

// Every role's argument taken as given: what reached the service, what was printed.
TEST(CallToolArguments, TakenAsGiven) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
        const char* call;  // the service's record of it (nothing: the call sends no request)
    };
    const Case cases[] = {
        {{"ints", "-128", "65535", "-2147483648", "4294967295"}, "false\n", "2 ints -128, 65535, -2147483648, 4294967295"},
        {{"ints", "0x7f", "0XFFFF", "+5", "010"}, "false\n", "2 ints 127, 65535, 5, 10"},
        {{"ints", "-0", "0", "0", "0"}, "false\n", "2 ints 0, 0, 0, 0"},
        {{"ints", "3", "-4"}, "false\n", "17 ints 3, -4"},
        {{"text", "1", "a, b"}, "done\n", "3 text true, \"a, b\""},
        {{"text", "false", ""}, "done\n", "3 text false, \"\""},
        {{"record", "2026,12,-128", "65535,255,127"}, "done\n", "4 record {2026,12,-128}, {65535,255,127}"},
        {{"pick", "2"}, "0\n", "5 pick 2"},
        {{"write", "16", "0a0B", "2"}, "false\n", "6 write 16, <0a0b>, 2"},
        {{"write", "16", "0a0b", "1"}, "false\n", "6 write 16, <0a>, 1"},
        {{"write", "16", "", "0"}, "false\n", "6 write 16, <>, 0"},
        {{"read", "7", "3"}, "false 000000\n", "7 read 7, 3"},
        {{"wide", "-9223372036854775808", "4294967295"}, "false\n", "8 wide -9223372036854775808, 4294967295"},
        {{"image", "0102030405ff"}, "false 000000000000\n", "9 image <0102030405ff>"},
        {{"array", "1,-2,3"}, "false [0,0]\n", "10 array [1,-2,3]"},
        {{"sized", "2"}, "false 0 0\n", "11 sized 2"},
        {{"pass", "1,-2"}, "-1 \n", "12 pass "},
        {{"inout", "5", "1,2,3", "4,5,6"}, "false 5 {3,1} {4,5,6}\n", "13 inout 5, {3,1}, {4,5,6}"},
        {{"outs"}, "done 0 {0,0,0} {0,0} {0,0}\n", "14 outs "},
        {{"counted", "Ping", "3"}, "values 0 0 0 3\n", "15 counted \"Ping\", 3"},
        {{"as", "9,8,7"}, "done\n", "16 as {7,9}"},
        {{"disconnect"}, "done\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        const Ran r = runTool(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        if (c.call != nullptr) {
            ASSERT_EQ(r.calls.size(), 2u);  // the call, then the tool's disconnect
            EXPECT_EQ(r.calls[0], c.call);
            EXPECT_EQ(r.calls[1], "1 disconnect ");
        }
    }
}

// A value its parameter cannot hold: one line naming the argument and what it wants, exit 2,
// no connection made, nothing sent.
TEST(CallToolArguments, RefusedBeforeAnythingIsSent) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string i32 = "an integer in -2147483648..2147483647";
    const std::string hexBytes = "bytes as hex, two digits each, at most 260080";
    const Case cases[] = {
        {{"ints", "128", "0", "0", "0"}, "ints: a (argument 1) wants an integer in -128..127, not \"128\""},
        {{"ints", "-129", "0", "0", "0"}, "ints: a (argument 1) wants an integer in -128..127, not \"-129\""},
        {{"ints", "0", "65536", "0", "0"}, "ints: b (argument 2) wants an integer in 0..65535, not \"65536\""},
        {{"ints", "0", "-1", "0", "0"}, "ints: b (argument 2) wants an integer in 0..65535, not \"-1\""},
        {{"ints", "0", "0", "2147483648", "0"}, "ints: c (argument 3) wants " + i32 + ", not \"2147483648\""},
        {{"ints", "0", "0", "99999999999", "0"}, "ints: c (argument 3) wants " + i32 + ", not \"99999999999\""},
        {{"ints", "0", "0", "0", "4294967296"}, "ints: d (argument 4) wants an integer in 0..4294967295, not \"4294967296\""},
        {{"ints", "0", "0", "0", "99999999999999999999999"},
         "ints: d (argument 4) wants an integer in 0..4294967295, not \"99999999999999999999999\""},
        {{"ints", "0", "0", " 1", "0"}, "ints: c (argument 3) wants " + i32 + ", not \" 1\""},
        {{"ints", "0", "0", "1x", "0"}, "ints: c (argument 3) wants " + i32 + ", not \"1x\""},
        {{"ints", "0", "0", "", "0"}, "ints: c (argument 3) wants " + i32 + ", not \"\""},
        {{"ints", "0", "0", "0x", "0"}, "ints: c (argument 3) wants " + i32 + ", not \"0x\""},
        {{"ints", "0", "0", "1.5", "0"}, "ints: c (argument 3) wants " + i32 + ", not \"1.5\""},
        {{"ints", "0", "0", "+-1", "0"}, "ints: c (argument 3) wants " + i32 + ", not \"+-1\""},
        {{"ints", "0", "0", "1\n2", "0"}, "ints: c (argument 3) wants " + i32 + ", not \"1?2\""},
        {{"ints", "1", "x"}, "ints: b (argument 2) wants " + i32 + ", not \"x\""},
        {{"text", "yes", "a"}, "text: on (argument 1) wants true or false (1 or 0), not \"yes\""},
        {{"text", "2", "a"}, "text: on (argument 1) wants true or false (1 or 0), not \"2\""},
        {{"record", "2026,1", "1,2,3"}, "record: t (argument 1) wants 3 comma-separated fields, not \"2026,1\""},
        {{"record", "1,2,3,4", "1,2,3"}, "record: t (argument 1) wants 3 comma-separated fields, not \"1,2,3,4\""},
        {{"record", "1,2,3", "1,256,3"}, "record: p (argument 2), field 2 wants an integer in 0..255, not \"256\""},
        {{"record", "70000,1,1", "1,2,3"}, "record: t (argument 1), field 1 wants an integer in 0..65535, not \"70000\""},
        {{"record", "1,2,", "1,2,3"}, "record: t (argument 1), field 3 wants an integer in -128..127, not \"\""},
        {{"pick", "3"}, "pick: k (argument 1) wants an integer in 0..2, not \"3\""},
        {{"pick", "-1"}, "pick: k (argument 1) wants an integer in 0..2, not \"-1\""},
        {{"write", "16", "-1ff", "2"}, "write: bytes (argument 2) wants " + hexBytes + ", not \"-1ff\""},
        {{"write", "16", " f+f", "2"}, "write: bytes (argument 2) wants " + hexBytes + ", not \" f+f\""},
        {{"write", "16", "0a0", "1"}, "write: bytes (argument 2) wants " + hexBytes + ", not \"0a0\""},
        {{"write", "16", "0g", "1"}, "write: bytes (argument 2) wants " + hexBytes + ", not \"0g\""},
        {{"write", "16", "0x0a", "1"}, "write: bytes (argument 2) wants " + hexBytes + ", not \"0x0a\""},
        {{"write", "16", hexOf(260081), "1"}, "write: bytes (argument 2) wants " + hexBytes + ", not \"" + hexOf(20) + "...\""},
        {{"write", "16", "0a0b", "3"}, "write: size (argument 3) wants a size in 0..2 (the bytes given), not \"3\""},
        {{"write", "65536", "0a", "1"}, "write: at (argument 1) wants an integer in 0..65535, not \"65536\""},
        {{"read", "0", "260081"}, "read: size (argument 2) wants a size in 0..260080 (the most one reply carries), not \"260081\""},
        {{"read", "0", "4294967296"}, "read: size (argument 2) wants an integer in 0..4294967295, not \"4294967296\""},
        {{"wide", "9223372036854775808", "0"},
         "wide: a (argument 1) wants an integer in -9223372036854775808..9223372036854775807, not \"9223372036854775808\""},
        {{"wide", "0", "-1"}, "wide: b (argument 2) wants an integer in 0..4294967295, not \"-1\""},
        {{"image", "0102"}, "image: in (argument 1) wants exactly 6 bytes as hex, two digits each, not \"0102\""},
        {{"image", "01020304050607"}, "image: in (argument 1) wants exactly 6 bytes as hex, two digits each, not \"01020304050607\""},
        {{"array", "1,2"}, "array: in (argument 1) wants 3 comma-separated fields, not \"1,2\""},
        {{"array", "1,2,3,4"}, "array: in (argument 1) wants 3 comma-separated fields, not \"1,2,3,4\""},
        {{"array", "1,,3"}, "array: in (argument 1), field 2 wants " + i32 + ", not \"\""},
        {{"sized", "260081"}, "sized: count (argument 1) wants a count in 0..260080 (the most one reply carries), not \"260081\""},
        {{"pass", "1,x"}, "pass: request (argument 1), word 2 wants " + i32 + ", not \"x\""},
        {{"pass", "4294967296"}, "pass: request (argument 1), word 1 wants " + i32 + ", not \"4294967296\""},
        {{"inout", "1", "1,2,3", "1,2"}, "inout: p (argument 3) wants 3 comma-separated fields, not \"1,2\""},
        {{"counted", "x", "2147483648"}, "counted: length (argument 2) wants " + i32 + ", not \"2147483648\""},
        {{"ints", "1", "2", "3"}, "ints takes 2 or 4 arguments, not 3 (roles-call ints --help)"},
        {{"outs", "1"}, "outs takes 0 arguments, not 1 (roles-call outs --help)"},
        {{"disconnect", "1"}, "disconnect takes 0 arguments, not 1 (roles-call disconnect --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Ran r = runTool(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "roles-call: " + c.err + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.connects, 0);
        EXPECT_TRUE(r.calls.empty());
    }
}

// OP --help (or help OP): each row of the name, its arguments in the order the tool takes them.
TEST(CallToolArguments, HelpOfAnOperation) {
    const std::string write =
        "write at bytes size\n"
        "  at: an integer in 0..65535\n"
        "  bytes: bytes as hex, two digits each (0a0b0c)\n"
        "  size: an integer in 0..65535, at most the bytes given\n"
        "  prints: the result\n";
    for (const auto& args : {std::vector<std::string>{"write", "--help"}, std::vector<std::string>{"help", "write"}}) {
        const Ran r = runTool(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, write);
        EXPECT_EQ(r.connects, 0);
    }
    const Ran ints = runTool({"ints", "--help"});
    EXPECT_EQ(ints.out,
              "ints a b c d\n  a: an integer in -128..127\n  b: an integer in 0..65535\n"
              "  c: an integer in -2147483648..2147483647\n  d: an integer in 0..4294967295\n  prints: the result\n"
              "ints a b\n  a: an integer in -2147483648..2147483647\n  b: an integer in -2147483648..2147483647\n"
              "  prints: the result\n");
    const Ran read = runTool({"help", "read"});
    EXPECT_EQ(read.out,
              "read at size\n  at: an integer in 0..4294967295\n  size: an integer in 0..4294967295, at most 260080\n"
              "  prints: the result bytes\n");
    const Ran record = runTool({"record", "--help"});
    EXPECT_NE(record.out.find("  t: 3 comma-separated fields (an integer in 0..65535; an integer in 0..255; an integer "
                              "in -128..127)\n"),
              std::string::npos);
    // an operation the tool lacks: the usage, then the reason
    for (const auto& args : {std::vector<std::string>{"noSuch"}, std::vector<std::string>{"help", "noSuch"}}) {
        const Ran none = runTool(args);
        EXPECT_EQ(none.status, 2);
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(none.err.rfind("usage: roles-call", 0), 0u);
        EXPECT_NE(none.err.find("\nroles-call: no operation \"noSuch\" (roles-call --help lists them)\n"), std::string::npos);
        EXPECT_EQ(none.connects, 0);
    }
}

// The tool's own options: --help lists the operations; an unknown option or none is a usage
// error.
TEST(CallToolArguments, ToolOptions) {
    const Ran help = runTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: roles-call OPERATION [ARGUMENTS...]", 0), 0u);
    EXPECT_NE(help.out.find("operations: disconnect ints text record pick write read wide image array sized pass "
                            "inout outs counted as \n"),
              std::string::npos);
    EXPECT_EQ(help.connects, 0);
    for (const auto& args : {std::vector<std::string>{"--bogus"}, std::vector<std::string>{},
                             std::vector<std::string>{"--listen", "1"}}) {
        const Ran r = runTool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("usage: roles-call", 0), 0u);
        EXPECT_EQ(r.connects, 0);
    }
}
