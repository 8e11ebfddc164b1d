// The simulated programme database: channel files, database order, selection and scans.
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "../Programmes.h"

using sim::Kind;
using sim::Programme;
using sim::Programmes;

namespace {

std::string listing(const Programmes& db) {
    std::string s;
    for (const Programme& p : db.all()) {
        s += (p.kind == Kind::DTV ? "d" : "a") + std::to_string(p.number);
        if (p.scrambled) s += "s";
        if (!p.signal) s += "n";
        s += " ";
    }
    return s;
}

}  // namespace

TEST(Programmes, BuiltInSetDtvFirst) {
    Programmes db;
    EXPECT_EQ(listing(db), "d1 d2 d3 d4 d5s a1 a2 a3 ");
    EXPECT_EQ(db.count(0), 8);
    EXPECT_EQ(db.count(1), 3);
    EXPECT_EQ(db.count(2), 5);
    EXPECT_EQ(db.count(4), 0);
    Programme p;
    int32_t where = -1;
    ASSERT_TRUE(db.current(&p, &where));
    EXPECT_EQ(p.kind, Kind::DTV);
    EXPECT_EQ(p.number, 1);
    EXPECT_EQ(where, 0);
    ASSERT_TRUE(db.atIndex(5, &p));
    EXPECT_EQ(p.kind, Kind::ATV);
    EXPECT_EQ(p.number, 1);
    EXPECT_FALSE(db.atIndex(8, &p));
    EXPECT_FALSE(db.atIndex(-1, &p));
}

TEST(Programmes, ChannelFileLines) {
    struct Case {
        const char* text;
        const char* listing;  // null: refused
        const char* error;    // start of the error
    };
    const Case cases[] = {
        {"atv 2 Two\ndtv 7 Seven HD scrambled nosignal\n# note\n\ndtv 3 Three\n", "d7sn d3 a2 ", nullptr},
        {"dtv 1\n", nullptr, "1: want"},
        {"dtv 1 A\ndvb 2 B\n", nullptr, "2: kind"},
        {"dtv x A\n", nullptr, "1: number"},
        {"dtv 0 A\n", nullptr, "1: number"},
        {"dtv 99999999999 A\n", nullptr, "1: number"},
        {"dtv 1 A\natv 1 B\ndtv 1 C\n", nullptr, "3: dtv 1 given twice"},
        {"atv 4 Bell\x07\n", nullptr, "1: control"},
        {"# only a note\n", nullptr, "0: no programme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Programmes db;
        std::string error;
        const bool ok = db.parse(c.text, &error);
        if (c.listing != nullptr) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(listing(db), c.listing);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            EXPECT_EQ(listing(db), "d1 d2 d3 d4 d5s a1 a2 a3 ");  // unchanged
        }
    }
    Programmes db;
    std::string error;
    ASSERT_TRUE(db.parse("dtv 7 Seven Days HD scrambled\n", &error));
    Programme p;
    ASSERT_TRUE(db.current(&p));
    EXPECT_EQ(p.name, "Seven Days HD");
    EXPECT_EQ(p.number, 7);
}

// What is not a plain file is refused before anything is read from it.
TEST(Programmes, ChannelFileMustBeAPlainFile) {
    testing_support::ScopedBoardRoot root;
    Programmes db;
    std::string error;
    const std::string fifo = root / "/channels.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(db.load(fifo, &error));  // would block if it were opened for reading plainly
    EXPECT_FALSE(db.load("/dev/zero", &error));
    EXPECT_FALSE(db.load(root / "/missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    const std::string big = root / "/big";
    std::ofstream(big) << std::string(300 * 1024, '#');
    EXPECT_FALSE(db.load(big, &error));
    const std::string good = root / "/channels";
    std::ofstream(good) << "atv 9 Nine\n";
    const std::string link = root / "/link";
    ASSERT_EQ(symlink(good.c_str(), link.c_str()), 0);
    EXPECT_TRUE(db.load(link, &error)) << error;
    EXPECT_EQ(listing(db), "a9 ");
}

TEST(Programmes, SelectStepAndReturn) {
    Programmes db;
    Programme p;
    EXPECT_FALSE(db.select(Kind::ATV, 9));
    ASSERT_TRUE(db.select(Kind::ATV, 2));
    struct Step {
        int32_t loop;
        bool up;
        bool moved;
        Kind kind;
        int32_t number;
    };
    const Step steps[] = {
        {0, true, true, Kind::ATV, 3},   {0, true, true, Kind::DTV, 1},  // wraps to the first
        {2, false, true, Kind::DTV, 5},  {1, true, true, Kind::ATV, 1},  // from DTV: ATV's first
        {7, false, false, Kind::ATV, 1},                                  // no wrap at the start
        {4, true, true, Kind::DTV, 1},   {9, true, false, Kind::DTV, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.loop << (s.up ? " up" : " down"));
        EXPECT_EQ(db.step(s.loop, s.up), s.moved);
        ASSERT_TRUE(db.current(&p));
        EXPECT_EQ(p.kind, s.kind);
        EXPECT_EQ(p.number, s.number);
    }
    ASSERT_TRUE(db.select(Kind::DTV, 3));
    ASSERT_TRUE(db.returnToPrevious());
    ASSERT_TRUE(db.current(&p));
    EXPECT_EQ(p.number, 1);
    ASSERT_TRUE(db.previous(&p));
    EXPECT_EQ(p.number, 3);
}

TEST(Programmes, ScanEmptiesAndRefillsItsKind) {
    Programmes db;
    db.clearKind(Kind::DTV);
    EXPECT_EQ(listing(db), "a1 a2 a3 ");
    std::vector<int32_t> found;
    for (int32_t k = 0; k <= 10; ++k) found.push_back(db.refill(Kind::DTV, k, 10));
    EXPECT_EQ(found, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_EQ(listing(db), "d1 d2 d3 d4 d5s a1 a2 a3 ");  // DTV before ATV again
    db.clearKind(Kind::ATV);
    EXPECT_EQ(db.refill(Kind::ATV, 4, 10), 2);
    EXPECT_EQ(listing(db), "d1 d2 d3 d4 d5s a1 a2 ");
}
