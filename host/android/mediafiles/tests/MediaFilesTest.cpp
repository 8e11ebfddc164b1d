#include <gtest/gtest.h>

#include <fstream>

#include "mediafeed/MediaFiles.h"
#include "testing/BoardRoot.h"

namespace {

using mediafeed::Bytes;

TEST(AnnexB, AccessUnitsWithFourByteCodes) {
    // SPS, PPS, IDR (first_mb 0), P slice, P slice of the next picture behind 3-byte codes.
    Bytes s = {0, 0, 0, 1, 0x67, 1, 2, 0, 0, 1, 0x68, 3, 0, 0, 1, 0x65, 0x88, 4,
               0, 0, 1, 0x41, 0x9A, 5, 0, 0, 0, 1, 0x41, 0x9B, 6, 0};
    std::vector<Bytes> nals = mediafeed::split_annexb(s);
    ASSERT_EQ(nals.size(), 5u);
    EXPECT_EQ(nals[4], (Bytes{0x41, 0x9B, 6, 0}));
    std::vector<Bytes> units = mediafeed::annexb_access_units(s);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0], (Bytes{0, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3, 0, 0, 0, 1, 0x65, 0x88, 4}));
    EXPECT_EQ(units[1], (Bytes{0, 0, 0, 1, 0x41, 0x9A, 5}));
    EXPECT_EQ(units[2], (Bytes{0, 0, 0, 1, 0x41, 0x9B, 6, 0}));
}

TEST(Adts, FramesAndRate) {
    testing_support::ScopedBoardRoot root;
    // Two frames of 9 and 8 bytes at 48000 Hz (index 3), then garbage.
    Bytes f1 = {0xFF, 0xF1, 0x4C, 0x80, 0x01, 0x3F, 0xFC, 0xAA, 0xBB};
    Bytes f2 = {0xFF, 0xF1, 0x4C, 0x80, 0x01, 0x1F, 0xFC, 0xCC};
    std::ofstream out(root.path() + "/a.aac", std::ios::binary);
    for (const Bytes* f : {&f1, &f2}) out.write(reinterpret_cast<const char*>(f->data()), f->size());
    out.write("junk", 4);
    out.close();
    int rate = 0;
    auto frames = mediafeed::read_adts_frames(root.path() + "/a.aac", &rate);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], f1);
    EXPECT_EQ(frames[1], f2);
    EXPECT_EQ(rate, 48000);
    EXPECT_TRUE(mediafeed::read_adts_frames(root.path() + "/none.aac").empty());
}

}  // namespace
