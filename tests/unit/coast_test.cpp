// Finding, reading and drawing the coastline bank, on tiny banks made here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "devices/files.h"
#include "devices/graphics.h"
#include "devices/input.h"
#include "devices/machine.h"
#include "devices/video.h"
#include "mapbkrnd/chart.h"
#include "support/bank.h"
#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

class Bank : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("WT_DRIVE", dir.path().c_str(), 1);
    dev::ResetMachine();
  }
  void TearDown() override { unsetenv("WT_DRIVE"); }
  TempDir dir;
};

TEST_F(Bank, WhichBankAndWhere) {
  const std::string big(200000, '\0'), small(150000, '\0');
  const struct {
    const char* what;
    float width;
    std::vector<std::pair<const char*, const std::string*>> files;
    const char* expectPoints;  // nullptr: none found
  } cases[] = {
      {"narrow chart, only the standard bank: tries detailed everywhere, then standard",
       49.9f,
       {{"map/MWDB.ALL", &big}},
       "\\map\\MWDB.ALL"},
      {"exactly 50 degrees takes the standard bank",
       50,
       {{"MWDB1.ALL", &big}, {"map/MWDB.ALL", &big}},
       "\\map\\MWDB.ALL"},
      {"narrow chart, detailed bank in the working directory",
       10,
       {{"mwdb1.all", &small}},
       "MWDB1.ALL"},
      {"a short copy under kivar is skipped for the full one under map",
       60,
       {{"kivar/MWDB.ALL", &small}, {"map/MWDB.ALL", &big}},
       "\\map\\MWDB.ALL"},
      {"a short copy in the working directory is accepted",
       60,
       {{"MWDB.ALL", &small}, {"map/MWDB.ALL", &big}},
       "MWDB.ALL"},
      {"kivar comes before map",
       60,
       {{"KIVAR/MWDB.ALL", &big}, {"map/MWDB.ALL", &big}},
       "\\kivar\\MWDB.ALL"},
      {"no bank anywhere", 60, {{"map/MWDB1.ALL", &big}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e);
    for (auto& [name, contents] : c.files) dir.Write(name, *contents);
    CoastBankPaths paths;
    bool found = FindCoastBank(c.width, paths);
    ASSERT_EQ(found, c.expectPoints != nullptr);
    if (found) {
      EXPECT_EQ(paths.points, c.expectPoints);
      std::string index = paths.points.substr(0, paths.points.rfind('\\') + 1);
      index += paths.points.find("MWDB1") != std::string::npos ? "INDEX1.WDB" : "INDEX.WDB";
      EXPECT_EQ(paths.index, index);
    }
  }
}

TEST_F(Bank, IndexLengthsWholeShortAndMissing) {
  std::vector<CoastIndexRecord> recs;
  LoadCoastIndex("INDEX.WDB", recs);
  EXPECT_EQ(recs.size(), 1u) << "missing index: no records";

  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {Segment{{{60, 120}, {61, 121}, {62, 119}}}});
  LoadCoastIndex("INDEX.WDB", recs);
  ASSERT_EQ(recs.size(), 3u) << "24 bytes: one segment and the terminator";
  EXPECT_EQ(recs[1].firstPoint, 1);
  EXPECT_EQ(recs[1].maxLat, 62);
  EXPECT_EQ(recs[1].maxLon, 121);
  EXPECT_EQ(recs[1].minLat, 60);
  EXPECT_EQ(recs[1].minLon, 119);
  EXPECT_EQ(recs[2].firstPoint, 4);

  // 31 bytes: rounded to three records, the third read as far as it goes.
  std::string idx = dir.Read("INDEX.WDB") + std::string("\x05\x00\x00\x00\x07\x00\x08", 7);
  dir.Write("INDEX.WDB", idx);
  LoadCoastIndex("INDEX.WDB", recs);
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[3].firstPoint, 5);
  EXPECT_EQ(recs[3].maxLat, 7);
  EXPECT_EQ(recs[3].maxLon, 8);
  EXPECT_EQ(recs[3].minLat, 0);
}

TEST_F(Bank, SegmentReadsStayInsideTheFile) {
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {Segment{{{1, 2}, {3, 4}, {5, 6}}}});
  int16_t h = 0, err = 0;
  dev::FileOpen("MWDB.ALL", 0, 0, h, err);
  ASSERT_EQ(err, 0);
  std::vector<CoastPoint> pts;
  ASSERT_TRUE(ReadCoastSegment(h, 2, 3, pts));
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[1].lat, 3);
  EXPECT_EQ(pts[2].lon, 6);
  EXPECT_FALSE(ReadCoastSegment(h, 3, 2, pts)) << "descending";
  EXPECT_FALSE(ReadCoastSegment(h, 0, 2, pts)) << "before the first point";
  EXPECT_FALSE(ReadCoastSegment(h, 2, 9, pts)) << "past the end";
  EXPECT_FALSE(ReadCoastSegment(h, 2000000000, 2100000000, pts)) << "far past the end";
  dev::FileClose(h);
}

class Drawing : public Bank {
 protected:
  void Chart(float lat1, float lon1, float lat2, float lon2) {
    dev::SetScreenMode(12);
    layout = VgaLayout();
    SetChartRegion(map.chart, layout, lat1, lon1, lat2, lon2, 1);
    SetChartWindow(map.chart, layout);
  }
  int At(double lonMin, double latMin) {
    return PixelAt(gfx::ScreenX(lonMin), gfx::ScreenY(latMin));
  }
  bool Draw() { return DrawCoastBank(map, {"INDEX.WDB", "MWDB.ALL"}); }
  ScreenLayout layout;
  MapBackground map;
};

TEST_F(Drawing, AcrossTheDatelineWithoutALineAcrossTheChart) {
  // A coast from 175E to 175W along 5N.
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {Segment{{{300, 10500}, {300, -10500}}}});
  Chart(10, 170, 0, 190);
  ASSERT_NE(map.chart.crossesDateline, 0);
  EXPECT_TRUE(Draw());
  EXPECT_EQ(At(10800, 300), 1) << "drawn through 180 degrees";
  EXPECT_EQ(At(10600, 300), 1);

  // The same coast on a chart that does not cross: the two points are 350
  // degrees apart and are not joined.
  Chart(10, -10, 0, 10);
  Draw();
  for (int lon = -600; lon <= 600; lon += 60) EXPECT_EQ(At(lon, 300), 0) << lon;
}

TEST_F(Drawing, SelectionByBoundsWithTheMargin) {
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL",
            {
                Segment{{{300, 300}, {300, 600}}},    // inside
                Segment{{{-300, 700}, {-300, 900}}},  // south of the window by more than 2.5 deg
                Segment{{{300, 5000}, {300, 100}}},   // 82 deg apart: joined
                Segment{{{400, 100}, {400, 5600}, {400, 200}}},  // 91 deg jumps: not joined
                Segment{{{200, 200}}},                           // one point: nothing
            });
  Chart(10, 0, 0, 10);
  EXPECT_TRUE(Draw());
  EXPECT_EQ(At(450, 300), 1);
  EXPECT_EQ(At(150, 300), 1) << "the 82-degree line runs back across the chart";
  EXPECT_EQ(At(150, 400), 0) << "no line for a jump of 90 degrees or more";
  EXPECT_EQ(At(200, 200), 0);
}

TEST_F(Drawing, CorruptIndexDrawsWhatItCan) {
  std::string idx, pts;
  auto rec = [&](int first, int maxLat, int maxLon, int minLat, int minLon) {
    Put32(idx, first), Put16(idx, maxLat), Put16(idx, maxLon), Put16(idx, minLat),
        Put16(idx, minLon);
  };
  for (auto [lat, lon] :
       std::vector<std::pair<int, int>>{{300, 300}, {300, 600}, {400, 100}, {400, 500}})
    Put16(pts, lat), Put16(pts, lon);
  rec(3, 600, 600, 0, 0);  // points 3..2: descending, nothing
  rec(2, 600, 600, 0, 0);  // 2..999999: past the end of the file
  rec(1000000, 600, 600, 0, 0);
  rec(3, 600, 600, 0, 0);  // 3..4: fine
  rec(5, 0, 0, 0, 0);
  dir.Write("INDEX.WDB", idx + "\x01\x02");  // and a ragged end
  dir.Write("MWDB.ALL", pts + "\x09");
  Chart(10, 0, 0, 10);
  Draw();
  EXPECT_EQ(At(300, 400), 1);
}

// An index no bank can have (8 GB, sparse: nothing but zeros past the
// real records) is read no further than its point file allows: one record
// per point and the end. It aborted on the allocation before.
TEST_F(Drawing, AnEndlessIndexIsReadOnlyAsFarAsItsPointsAllow) {
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {Segment{{{300, 300}, {300, 600}}}});
  ASSERT_EQ(::truncate((dir.path() / "INDEX.WDB").c_str(), int64_t{8} << 30), 0);
  Chart(10, 0, 0, 20);
  EXPECT_TRUE(Draw());
  EXPECT_LE(map.coastIndex.size(), 4u) << "two points: at most three records and element 0";
  EXPECT_EQ(At(450, 300), 1) << "the real segment is drawn";
}

// The index is read once per bank: a second pass takes the records it has,
// a rewritten index is read again.
TEST_F(Drawing, TheIndexIsReadOncePerBank) {
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", {Segment{{{300, 300}, {300, 600}}}});
  Chart(10, 0, 0, 20);
  ASSERT_TRUE(Draw());
  const dev::FileStamp first = map.coastIndexStamp;
  map.coastIndex[1].maxLat = -32768;  // a pass that read the file again would undo this
  ASSERT_TRUE(Draw());
  EXPECT_EQ(map.coastIndex[1].maxLat, -32768);
  EXPECT_EQ(At(450, 300), 1) << "from the first pass";
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL",
            {Segment{{{300, 300}, {300, 600}}}, Segment{{{400, 300}, {400, 600}}}});
  ASSERT_TRUE(Draw());
  EXPECT_FALSE(map.coastIndexStamp == first);
  EXPECT_EQ(map.coastIndex.size(), 4u) << "two segments and the end, read anew";
}

// The point file is read once per bank: a redraw takes the first pass's
// points (the whole file of a small bank, the segments drawn of a large
// one), a rewritten point file is read again.
TEST_F(Drawing, PointsAreReadOncePerPointFile) {
  // A point off the chart (its lat/lon bytes; 5N 5E is 300, 300).
  auto movePoints = [&](int lat) {
    if (!map.coastBankBytes.empty()) {
      for (size_t at = 0; at < 8; at += 4) {
        map.coastBankBytes[at] = static_cast<char>(lat & 0xFF);
        map.coastBankBytes[at + 1] = static_cast<char>(lat >> 8);
      }
    }
    for (auto& [first, points] : map.coastSegments)
      for (CoastPoint& p : points) p.lat = static_cast<int16_t>(lat);
  };
  struct Case {
    const char* what;
    size_t padding;  // points of a segment far off the chart, to make the file large
    bool whole;
  } cases[] = {{"small bank, kept whole", 0, true}, {"large bank, kept by segment", 300000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map = MapBackground{};
    std::vector<Segment> segs = {Segment{{{300, 300}, {300, 600}}}};
    if (c.padding)
      segs.push_back(Segment{std::vector<std::pair<int, int>>(c.padding, {-4000, -9000})});
    WriteBank(dir, "INDEX.WDB", "MWDB.ALL", segs);
    Chart(10, 0, 0, 20);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(!map.coastBankBytes.empty(), c.whole);
    EXPECT_EQ(map.coastSegments.size(), c.whole ? 0u : 1u);
    movePoints(360);  // a pass that read the file again would draw along 5N, not 6N
    Chart(10, 0, 0, 20);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(At(450, 360), 1) << "from the first pass";
    EXPECT_EQ(At(450, 300), 0);
    segs[0] = Segment{{{420, 300}, {420, 450}, {420, 600}}};
    WriteBank(dir, "INDEX.WDB", "MWDB.ALL", segs);
    Chart(10, 0, 0, 20);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(At(450, 420), 1) << "read anew";
    EXPECT_EQ(At(450, 360), 0);
  }
}

TEST_F(Drawing, EscapeEndsTheDrawingOtherKeysAreLost) {
  std::vector<Segment> segs;
  for (int i = 0; i < 5; ++i) segs.push_back(Segment{{{200 + 60 * i, 60}, {200 + 60 * i, 500}}});
  WriteBank(dir, "INDEX.WDB", "MWDB.ALL", segs);
  Chart(10, 0, 0, 10);
  dev::PushKey("x");
  EXPECT_TRUE(Draw());
  EXPECT_FALSE(dev::KeyWaiting()) << "the other key was taken and thrown away";
  EXPECT_EQ(At(300, 440), 1);

  Chart(10, 0, 0, 10);
  dev::PushKey("\x1b");
  EXPECT_FALSE(Draw());
  EXPECT_EQ(At(300, 200), 1) << "the first segment is drawn";
  EXPECT_EQ(At(300, 260), 0) << "the rest is not";
}

}  // namespace
