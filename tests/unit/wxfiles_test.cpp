// The weather directory's file formats: header digit strings, the grid,
// vector, graphic and cache files, maptxt.dat, observations, the land/sea
// mask and the catalogue files; what the readers make of damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "mapbkrnd/names.h"
#include "support/weather.h"
#include "wxfiles/catalogfiles.h"
#include "wxfiles/fieldfile.h"
#include "wxfiles/fieldnames.h"
#include "wxfiles/landsea.h"
#include "wxfiles/maptext.h"
#include "wxfiles/observations.h"

namespace {

std::string Records(std::initializer_list<FieldRecord> rs) {
  std::string b;
  for (const FieldRecord& r : rs) AppendFieldRecord(b, r);
  return b;
}

// A contour grid file written by hand: header, levels, geometry, values.
std::string GridBytes(int16_t geometryFirst, int16_t geometrySecond, int values) {
  std::string b = Records({MakeFieldRecord(0, 20000, 0), MakeFieldRecord(0, 9999, 9999, "999"),
                           MakeFieldRecord(0, geometryFirst, geometrySecond)});
  for (int k = 0; k < values; ++k) AppendFieldRecord(b, MakeFieldRecord(0, 1, k));
  return b;
}

ContourGridFile SmallGrid(int nx, int ny) {
  ContourGridFile g;
  g.header = HeaderOfType(kTypeContourGrid);
  g.nx = nx;
  g.ny = ny;
  g.smoothing = 3;
  g.spacingTenths = 25;
  g.stepText = "4";
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) g.values.push_back(1000.0f + i * 0.1f - j * 2.5f);
  return g;
}

}  // namespace

TEST(DigitStrings, ReadAsTheHeadersReadThem) {
  struct Case {
    int16_t value;
    const char* text;
    int digits[5];
  } cases[] = {
      {1250, "1250 ", {1, 2, 5, 0, 0}},   {14437, "14437", {1, 4, 4, 3, 7}},
      {-1, "-1   ", {0, 1, 0, 0, 0}},     {0, "0    ", {0, 0, 0, 0, 0}},
      {-32768, "-3276", {0, 3, 2, 7, 6}},  // the sixth character is cut
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DigitString(c.value), c.text) << c.value;
    for (int n = 1; n <= 5; ++n)
      EXPECT_EQ(DigitOf(c.value, n), c.digits[n - 1]) << c.value << " digit " << n;
  }
  EXPECT_EQ(DigitGroup(14437, 1, 3), 144);
  EXPECT_EQ(DigitGroup(14437, 4, 2), 37);
  EXPECT_EQ(DigitGroup(1205, 4, 2), 5) << "\"5 \" reads as 5";
  EXPECT_EQ(DigitGroup(-5020, 1, 3), -50) << "a minus sign makes the group negative";
  EXPECT_EQ(DigitGroup(5, 4, 2), 0) << "blanks read as 0";
}

TEST(DigitStrings, OnlyExistingStringsHaveAValue) {
  struct Case {
    const char* digits;
    bool exists;
    int16_t value;
  } cases[] = {
      {"20005", true, 20005}, {"-1", true, -1},       {"1250 ", true, 1250}, {"01205", false, 0},
      {"40000", false, 0},    {"-", false, 0},        {"1 2", false, 0},     {"", false, 0},
      {"-0001", false, 0},    {"32767", true, 32767},
  };
  for (const Case& c : cases) {
    int16_t v = 0;
    EXPECT_EQ(ValueOfDigits(c.digits, v), c.exists) << c.digits;
    if (c.exists) {
      EXPECT_EQ(v, c.value) << c.digits;
    }
  }
}

TEST(ProductHeaderCodes, DecodeTheDigits) {
  struct Case {
    int16_t first, second;
    int rawType, productType;
    bool longJumps, solid;
    int style;
    bool centres, type8;
  } cases[] = {
      {10015, 0, 15, 5, true, false, 0, true, false},    // 15 is type 5
      {20012, 0, 12, 12, false, false, 0, true, false},  // 12 stays 12
      {21311, 10, 11, 1, false, true, 3, false, false},  // 11 is type 1
      {20000, -1, 0, 0, false, false, 0, true, true},    // "-1": digit 1 reads 0, digit 2 is 1
      {20007, 11, 7, 7, false, false, 0, false, true},
      {5, 0, 0, 0, false, false, 0, true, false},  // "5    ": digits 4-5 blank
  };
  for (const Case& c : cases) {
    ProductHeader h = DecodeProductHeader(MakeFieldRecord(0, c.first, c.second));
    EXPECT_EQ(h.rawType, c.rawType) << c.first;
    EXPECT_EQ(h.productType, c.productType) << c.first;
    EXPECT_EQ(h.longJumps, c.longJumps) << c.first;
    EXPECT_EQ(h.solid, c.solid) << c.first;
    EXPECT_EQ(h.labelStyle, c.style) << c.first;
    EXPECT_EQ(h.centres, c.centres) << c.second;
    EXPECT_EQ(h.treatAsType8, c.type8) << c.second;
  }
}

TEST(ProductHeaderCodes, EveryCombinationReadsBackAsWritten) {
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 99})
    for (int style = 0; style <= 9; ++style)
      for (int flags = 0; flags < 16; ++flags) {
        ProductHeader h;
        h.rawType = type;
        h.labelStyle = style;
        h.longJumps = flags & 1;
        h.solid = flags & 2;
        h.centres = flags & 4;
        h.treatAsType8 = flags & 8;
        FieldRecord r;
        std::string error;
        ASSERT_TRUE(EncodeProductHeader(h, r, error)) << error;
        ProductHeader back = DecodeProductHeader(r);
        EXPECT_EQ(back.rawType, type);
        EXPECT_EQ(back.labelStyle, style);
        EXPECT_EQ(back.longJumps, h.longJumps);
        EXPECT_EQ(back.solid, h.solid);
        EXPECT_EQ(back.centres, h.centres);
        EXPECT_EQ(back.treatAsType8, h.treatAsType8);
      }
  ProductHeader bad;
  bad.rawType = 100;
  FieldRecord r;
  std::string error;
  EXPECT_FALSE(EncodeProductHeader(bad, r, error));
  EXPECT_NE(error.find("100"), std::string::npos);
}

TEST(ProductHeaderCodes, NamesOverrideTheType) {
  ProductHeader contour = HeaderOfType(0);
  EXPECT_EQ(EffectiveProductType("SYN11500.00", contour), kObservationType);
  EXPECT_EQ(EffectiveProductType("\\KIVAR\\fra11500.00", contour), kTypeNothing);
  EXPECT_EQ(EffectiveProductType("A01C1500.24", contour), kTypeContourGrid);
  ProductHeader labels = HeaderOfType(5);
  labels.treatAsType8 = true;
  EXPECT_EQ(EffectiveProductType("G01C1500.00", labels), kTypeGraphicLabels);
  EXPECT_EQ(KindOfType(kObservationType), FieldKind::Observation);
  EXPECT_EQ(KindOfType(12), FieldKind::VectorGrid);
  EXPECT_EQ(KindOfType(7), FieldKind::Graphic);
  EXPECT_EQ(KindOfType(9), FieldKind::Nothing);
  EXPECT_EQ(KindOfType(kTypeNothing), FieldKind::Nothing);
}

TEST(ContourGrid, GeometryRecordAsTheExamplesRead) {
  // 1250: smoothing 2, spacing 5.0, land mask off; 14437: 144 x 37.
  ContourGridFile g;
  ASSERT_TRUE(ParseContourGridFile(GridBytes(1250, 14437, 144 * 37), g).Usable());
  EXPECT_EQ(g.smoothing, 2);
  EXPECT_FLOAT_EQ(g.spacing, 5.0f);
  EXPECT_FALSE(g.landMask);
  EXPECT_EQ(g.nx, 144);
  EXPECT_EQ(g.ny, 37);
  EXPECT_FLOAT_EQ(SpacingOfDigits(12), 1.25f);
  EXPECT_FLOAT_EQ(SpacingOfDigits(25), 2.5f);
  EXPECT_FLOAT_EQ(SpacingOfDigits(5), 0.5f);
  EXPECT_FLOAT_EQ(GridValue(MakeFieldRecord(0, 10, 132)), 1013.2f);
  EXPECT_FLOAT_EQ(GridValue(MakeFieldRecord(0, -1, -5)), -100.5f);
  // Values above 3276.7 are formed in 32 bits.
  EXPECT_FLOAT_EQ(GridValue(MakeFieldRecord(0, 32767, 999)), 3276799.9f);
}

TEST(ContourGrid, SpacingDigitsReadBackAsTheSpacing) {
  // Every spacing that has digits reads back as itself.
  for (int t = 1; t <= 99; ++t) {
    const double degrees = t == 12 ? 1.25 : t / 10.0;
    int tenths = 0;
    ASSERT_TRUE(SpacingDigitsOf(degrees, tenths)) << degrees;
    EXPECT_FLOAT_EQ(SpacingOfDigits(tenths), static_cast<float>(degrees));
  }
  int tenths = 0;
  for (double degrees : {1.2, 0.0, 0.05, 0.25, 10.0, -2.5})
    EXPECT_FALSE(SpacingDigitsOf(degrees, tenths)) << degrees << " has no digits of its own";
}

TEST(ContourGrid, WrittenGridReadsBack) {
  ContourGridFile g = SmallGrid(100, 3);
  g.landMask = true;
  g.levelMin = 996;
  g.levelMax = 1032;
  g.values[5] = -100.5f;
  std::string bytes, error;
  ASSERT_TRUE(FormatContourGridFile(g, bytes, error)) << error;
  EXPECT_EQ(bytes.size(), static_cast<size_t>(3 + 300) * kFieldRecordBytes);
  ContourGridFile back;
  FieldReadResult r = ParseContourGridFile(bytes, back);
  EXPECT_EQ(r.status, FieldStatus::Ok) << r.message;
  EXPECT_EQ(back.nx, 100);
  EXPECT_EQ(back.ny, 3);
  EXPECT_EQ(back.smoothing, 3);
  EXPECT_FLOAT_EQ(back.spacing, 2.5f);
  EXPECT_TRUE(back.landMask);
  EXPECT_EQ(back.levelMin, 996);
  EXPECT_EQ(back.levelMax, 1032);
  EXPECT_FLOAT_EQ(back.levelStep, 4);
  ASSERT_EQ(back.values.size(), g.values.size());
  for (size_t k = 0; k < g.values.size(); ++k) EXPECT_NEAR(back.values[k], g.values[k], 0.05) << k;
  EXPECT_FLOAT_EQ(back.At(1, 1), g.values[0]);
  EXPECT_FLOAT_EQ(back.At(100, 3), g.values[299]);
}

TEST(ContourGrid, WriterRefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    int nx, ny, spacingTenths;
    float value;
  } cases[] = {
      {"nx below 100 has no digit string", 50, 3, 25, 1},
      {"nx * 100 + ny beyond 16 bits", 328, 3, 25, 1},
      {"ny of three digits", 144, 145, 25, 1},
      {"a spacing of 10 degrees", 100, 3, 100, 1},
      {"a value beyond the records", 100, 3, 25, 4e6f},
  };
  for (const Case& c : cases) {
    ContourGridFile g = SmallGrid(c.nx, c.ny);
    g.spacingTenths = c.spacingTenths;
    g.values[0] = c.value;
    std::string bytes, error;
    EXPECT_FALSE(FormatContourGridFile(g, bytes, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(bytes.empty()) << c.what;
  }
}

TEST(ContourGrid, DamagedFilesAreReadAsFarAsSensible) {
  struct Case {
    const char* what;
    std::string bytes;
    FieldStatus status;
    int nx, ny;
  } cases[] = {
      {"empty file", "", FieldStatus::Empty, 0, 0},
      {"header only", GridBytes(1250, 14437, 0).substr(0, 10), FieldStatus::Truncated, 0, 0},
      {"no columns", GridBytes(1250, 37, 10), FieldStatus::BadGeometry, 0, 0},
      {"negative nx", GridBytes(1250, -14437, 10), FieldStatus::BadGeometry, 0, 0},
      {"no rows", GridBytes(1250, 14400, 10), FieldStatus::BadGeometry, 0, 0},
      {"zero spacing", GridBytes(1200, 10002, 200), FieldStatus::BadGeometry, 0, 0},
      {"one and a half rows", GridBytes(1250, 10003, 150), FieldStatus::Truncated, 100, 1},
      {"a partial last record", GridBytes(1250, 10002, 200) + "abc", FieldStatus::BadRecords, 100,
       2},
  };
  for (const Case& c : cases) {
    ContourGridFile g;
    FieldReadResult r = ParseContourGridFile(c.bytes, g);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(g.nx, c.nx) << c.what;
    EXPECT_EQ(g.ny, c.ny) << c.what;
    EXPECT_EQ(g.values.size(), static_cast<size_t>(c.nx * c.ny)) << c.what;
    if (c.status != FieldStatus::Ok) {
      EXPECT_FALSE(r.message.empty()) << c.what;
    }
  }
}

TEST(ContourGrid, StepTextAndLevels) {
  std::string bytes = GridBytes(1250, 10002, 200);
  struct Case {
    const char* text;
    float step;
  } cases[] = {{"4", 4}, {"2.5", 2.5f}, {"999", 999}, {"0", 1}, {"", 1}, {"  5 ", 5}};
  for (const Case& c : cases) {
    std::string b = bytes;
    std::string rec2 = Records({MakeFieldRecord(0, 1000, 1000, c.text)});
    b.replace(10, 10, rec2);
    ContourGridFile g;
    ParseContourGridFile(b, g);
    EXPECT_FLOAT_EQ(g.levelStep, c.step) << c.text;
    EXPECT_EQ(g.levelMin, 1000);
  }
}

TEST(VectorGrid, WrittenGridReadsBackAndBadGeometryIsRefused) {
  VectorGridFile v;
  v.header = HeaderOfType(kTypeWindBarbs);
  v.spacingHundredths = 125;
  v.nx = 3;
  v.ny = 2;
  v.points = {{0, 5}, {90, 67}, {999, 0}, {180, 10}, {270, 2}, {359, 100}};
  std::string bytes, error;
  ASSERT_TRUE(FormatVectorGridFile(v, bytes, error)) << error;
  VectorGridFile back;
  EXPECT_EQ(ParseVectorGridFile(bytes, back).status, FieldStatus::Ok);
  EXPECT_EQ(back.nx, 3);
  EXPECT_EQ(back.ny, 2);
  EXPECT_FLOAT_EQ(back.Spacing(), 1.25f);
  EXPECT_EQ(back.points, v.points);
  EXPECT_EQ(back.At(2, 1).value, 67);
  EXPECT_EQ(back.header.productType, kTypeWindBarbs);

  for (auto [nx, ny, sp] : std::initializer_list<std::tuple<int, int, int>>{
           {0, 2, 125}, {3, -1, 125}, {300, 300, 125}, {3, 2, 0}}) {
    std::string b = Records({MakeFieldRecord(0, 20001, 0),
                             MakeFieldRecord(static_cast<int16_t>(sp), static_cast<int16_t>(nx),
                                             static_cast<int16_t>(ny))});
    VectorGridFile g;
    EXPECT_EQ(ParseVectorGridFile(b, g).status, FieldStatus::BadGeometry) << nx << "x" << ny;
    EXPECT_TRUE(g.points.empty());
  }
  // Fewer records than promised: the whole rows there are.
  VectorGridFile shortGrid;
  EXPECT_EQ(ParseVectorGridFile(bytes.substr(0, bytes.size() - 10), shortGrid).status,
            FieldStatus::Truncated);
  EXPECT_EQ(shortGrid.ny, 1);
  EXPECT_EQ(shortGrid.points.size(), 3u);
}

TEST(GraphicFiles, LabelsSplitIntoFourCharacterRecords) {
  GraphicFile f;
  f.header = HeaderOfType(kTypeGraphic5);
  f.header.longJumps = true;
  f.MoveTo(100, 200);
  f.LineTo(-300, 4000);
  f.Label(10, 20, "COLD FRONT");
  std::string bytes, error;
  ASSERT_TRUE(FormatGraphicFile(f, bytes, error));
  GraphicFile back;
  EXPECT_EQ(ParseGraphicFile(bytes, back).status, FieldStatus::Ok);
  EXPECT_TRUE(back.header.longJumps);
  ASSERT_EQ(back.records.size(), 5u);
  EXPECT_EQ(back.records[1], MakeFieldRecord(kGraphicLine, -300, 4000));
  EXPECT_EQ(back.records[2].code, kGraphicLabel);
  EXPECT_EQ(back.records[2].Text(), "COLD");
  EXPECT_EQ(back.records[3].code, kGraphicLabelMore);
  EXPECT_EQ(back.records[3].Text(), " FRO");
  EXPECT_EQ(back.records[4].Text(), "NT  ");
}

TEST(ContourCacheFiles, NameRuleChangesTheFileNameOnly) {
  struct Case {
    const char* field;
    const char* cache;
  } cases[] = {
      {"A01C1500.24", "A01$1500.24"},
      {"\\KIVAR\\A01C1500.24", "\\KIVAR\\A01$1500.24"},
      {"\\KIV.DIR\\A01C1500.24", "\\KIV.DIR\\A01$1500.24"},  // a dot in a folder is not the dot
      {"/data/v1.2/A01C1500.24", "/data/v1.2/A01$1500.24"},
      {"\\KIVAR\\A01C1500", "\\KIVAR\\A01$1500"},  // no extension
      {"\\K\\AB.00", "\\K\\$B.00"},                // short name: its first character
      {"\\KIVAR\\A01$1500.24", ""},                // would be the field file itself
      {"\\KIVAR\\.24", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ContourCacheName(c.field), c.cache) << c.field;
}

TEST(ContourCacheFiles, RecordsRoundTripWithUnsignedX) {
  std::vector<CacheRecord> recs = {
      MakeCacheRecord(kCacheMove, 35999.6, -1234.4),
      MakeCacheRecord(kCacheDraw, 40000, 8999),        // beyond 327.67 degrees
      MakeCacheRecord(kCacheLabel, -20, 100, "1012"),  // west of the reference: 0
      MakeCacheRecord(kCacheLabel, 500, 500, "H"),
      MakeCacheRecord(kCacheLabel, 600, 600, "L"),
  };
  std::string bytes = FormatContourCache(recs);
  std::vector<CacheRecord> back;
  CacheReadResult r = ParseContourCache(bytes, back);
  EXPECT_EQ(r.status, CacheStatus::Ok);
  EXPECT_EQ(back, recs);
  EXPECT_EQ(back[0].x, 36000);
  EXPECT_EQ(back[0].y, -1234);
  EXPECT_EQ(back[1].x, 40000);
  EXPECT_EQ(back[2].x, 0);
  EXPECT_TRUE(back[3].IsHigh());
  EXPECT_TRUE(back[4].IsLow());
  EXPECT_FALSE(back[2].IsHigh());

  // Odd records are skipped; a partial record means the cache is rebuilt.
  std::string odd = bytes + Records({MakeFieldRecord(7, 1, 1)}) + FormatContourCache(recs);
  r = ParseContourCache(odd, back);
  EXPECT_EQ(r.status, CacheStatus::OddRecords);
  EXPECT_EQ(r.oddRecords, 1);
  EXPECT_TRUE(r.Replayable());
  EXPECT_EQ(back.size(), 10u);
  r = ParseContourCache(bytes.substr(0, bytes.size() - 3), back);
  EXPECT_EQ(r.status, CacheStatus::Truncated);
  EXPECT_FALSE(r.Replayable());
}

// The cache written and read in one copy has the bytes of one record
// appended after another, to the ends of the coordinates' ranges, and
// reads back as the records written.
TEST(ContourCacheFiles, WholeBufferMatchesRecordByRecord) {
  std::vector<CacheRecord> recs;
  for (uint16_t x : {0, 1, 255, 256, 32767, 32768, 65535})
    for (int16_t y : {-32768, -32767, -256, -1, 0, 1, 255, 32767}) {
      CacheRecord r;
      r.code = static_cast<int16_t>((x + y) & 3);
      r.x = x;
      r.y = y;
      r.text = {'1', 'a', ' ', '\xff'};
      recs.push_back(r);
    }
  std::string appended;
  for (const CacheRecord& r : recs) AppendCacheRecord(appended, r);
  EXPECT_EQ(FormatContourCache(recs), appended);
  EXPECT_EQ(FormatContourCache({}), "");
  std::vector<CacheRecord> back;
  EXPECT_TRUE(ParseContourCache(appended, back).Replayable());
  EXPECT_EQ(back, recs);
}

TEST(MapTextFile, BothReadersFindTheirColumns) {
  MapTextContents m;
  m.north = 70;
  m.south = -10.5f;
  m.east = 20;
  m.west = -100;
  m.gridOriginLat = -10.5f;
  m.gridLonExtent = 120;
  m.referenceLongitude = -100;
  std::string text = FormatMapText(m);
  MapText back = ParseMapText(text);
  EXPECT_EQ(back.lines, 6);
  EXPECT_FLOAT_EQ(back.gridOriginLat, -10.5f);
  EXPECT_FLOAT_EQ(back.gridLonExtent, 120);
  EXPECT_FLOAT_EQ(back.referenceLongitude, -100);
  // The editor reads lines 2-5 from column 20: a number and its hemisphere
  // letter within nine characters.
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find("\r\n", pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1].substr(19, 9).substr(0, 3), "70N");
  EXPECT_EQ(lines[2].substr(19, 5), "10.5S");
  EXPECT_EQ(lines[3].substr(19, 3), "20E");
  EXPECT_EQ(lines[4].substr(19, 4), "100W");
  EXPECT_EQ(lines[2].substr(28), "-105000");
}

TEST(MapTextFile, ShortAndOddFilesGiveZeros) {
  EXPECT_EQ(ParseMapText("").lines, 0);
  MapText m = ParseMapText("a\r\nb\r\n                            -300000\r\n");
  EXPECT_EQ(m.lines, 3);
  EXPECT_FLOAT_EQ(m.gridOriginLat, -30);
  EXPECT_FLOAT_EQ(m.gridLonExtent, 0);
  EXPECT_FLOAT_EQ(m.referenceLongitude, 0);
  m = ParseMapText("1\n2\n3\n4\n5\nREFERENCE LONGITUDE-1234.5xyz\n");
  EXPECT_FLOAT_EQ(m.referenceLongitude, -123.45f);
}

namespace {

ObservationReport LandReport() { return FullLandReport("51.5", "-0.5"); }

}  // namespace

TEST(ObservationFiles, ReportsReadBackFieldByField) {
  ObservationFile f;
  f.heading = "SURFACE REPORTS 1200Z";
  f.reports.push_back(LandReport());
  f.reports.push_back(FullShipReport(LandReport(), "125"));
  std::string text, error;
  ASSERT_TRUE(FormatObservationFile(f, text, error)) << error;
  text += "garbage after the end marker\r\n";
  ObservationFile back = ParseObservationFile(text);
  EXPECT_EQ(back.heading, f.heading);
  EXPECT_TRUE(back.endMarker);
  ASSERT_EQ(back.reports.size(), 2u);
  EXPECT_EQ(back.reports[0].station, "03772 ");
  EXPECT_EQ(back.reports[0].latitude, "51.5 ");
  EXPECT_DOUBLE_EQ(ObservationNumber(back.reports[0].longitude), -0.5);
  EXPECT_EQ(back.reports[0].windDirection, "23");
  EXPECT_FALSE(back.reports[0].ship);
  EXPECT_EQ(back.reports[0].ship78, "   ");
  EXPECT_TRUE(back.reports[1].ship);
  EXPECT_EQ(back.reports[1].ship78, "125");
  EXPECT_EQ(back.reports[1].ship66, "ABCDEF");
}

TEST(ObservationFiles, OnlyEightyCharacterLinesAreShips) {
  std::string line;
  std::string error;
  ObservationReport ship = LandReport();
  ship.ship = true;
  ship.ship78 = "125";
  ASSERT_TRUE(FormatObservationLine(ship, line, error));
  ASSERT_EQ(line.size(), 80u);
  EXPECT_TRUE(ParseObservationLine(line).ship);
  EXPECT_TRUE(ParseObservationLine(line + "    ").ship) << "trailing blanks do not count";
  std::string short79 = line.substr(0, 79);
  ObservationReport r = ParseObservationLine(short79);
  EXPECT_FALSE(r.ship);
  EXPECT_EQ(r.ship78, "   ") << "ship columns of a 79-character line are not read";
  EXPECT_FALSE(ParseObservationLine(line + "X").ship);

  ship.ship78 = "12 ";
  EXPECT_FALSE(FormatObservationLine(ship, line, error)) << "column 80 blank: not a ship";
}

TEST(ObservationFiles, ShortLongAndGarbledLinesNeverFail) {
  std::string text =
      "HEADING\n"
      "AB\n" +
      std::string(5000, 'x') + "\n" + "ZZ      ab.c  ??????  1 xx 99 ** ***\n";
  ObservationFile f = ParseObservationFile(text);
  EXPECT_FALSE(f.endMarker);
  ASSERT_EQ(f.reports.size(), 3u);
  EXPECT_EQ(f.reports[0].station, "AB    ");
  EXPECT_EQ(f.reports[0].windSpeed, "  ");
  EXPECT_DOUBLE_EQ(ObservationNumber(f.reports[0].latitude), 0);
  EXPECT_DOUBLE_EQ(ObservationNumber(f.reports[2].latitude), 0) << "unreadable numbers are 0";
  EXPECT_TRUE(ObservationMissing(f.reports[2].presentWeather));
  EXPECT_FALSE(f.reports[1].ship);
  EXPECT_EQ(ParseObservationFile("", 10).reports.size(), 0u);
  EXPECT_EQ(ParseObservationFile("H\n1\n2\n3\n", 2).reports.size(), 2u);
}

TEST(LandSeaMask, CellsOfTheExamples) {
  struct Case {
    float lat, lon;
    int sector, row, column;
  } cases[] = {
      {12.3f, 10, 1, 124, 101}, {-12.3f, 10, 5, 125, 101},  // southern latitudes one tenth further
      {0, -0.04f, 1, 1, 1},                                 // lon10 3600: sector 1 + (4 mod 4)
      {0, 95, 2, 1, 51},        {10, 200, 3, 101, 201},
      {10, -10, 4, 101, 801},   {-30, -170, 7, 302, 101},
      {90, 0, 1, 901, 1},       {95, 0, 1, 901, 1},  // beyond the pole: the pole row
      {-120, 0, 5, 901, 1},     {0, 360, 1, 1, 1},
      {0, -400, 4, 1, 501},  // wrapped
  };
  for (const Case& c : cases) {
    MaskCell m = MaskCellOf(c.lat, c.lon);
    EXPECT_EQ(m.sector, c.sector) << c.lat << "," << c.lon;
    EXPECT_EQ(m.row, c.row) << c.lat << "," << c.lon;
    EXPECT_EQ(m.column, c.column) << c.lat << "," << c.lon;
  }
}

TEST(LandSeaMask, CellCentresFallInTheirCells) {
  for (int sector : {1, 2, 3, 4, 5, 6, 7, 8})
    for (int row : {2, 3, 124, 125, 500, 900, 901})
      for (int column : {1, 2, 450, 900}) {
        MaskCell c = MaskCellOf(MaskRowLatitude(sector, row), MaskColumnLongitude(sector, column));
        EXPECT_EQ(c.sector, sector) << sector << "/" << row << "/" << column;
        EXPECT_EQ(c.row, row) << sector << "/" << row << "/" << column;
        EXPECT_EQ(c.column, column) << sector << "/" << row << "/" << column;
      }
}

TEST(LandSeaMask, RunsOfARow) {
  LandSeaSector s;
  s.number = 1;
  // Row 1: class 2 for 4 cells (1805), sea 10 (9), land 886 (901 + 885).
  // Row 2: a whole sea row (900). Row 3: no runs. Row 4: 10 land cells only.
  s.lsdat = {1805, 9, 901 + 885, 900, 901 + 9};
  s.lsx = {1, 4, 5, 5, 6};
  struct Case {
    int row, column, cls;
  } cases[] = {
      {1, 1, 2},   {1, 4, 2}, {1, 5, 0},   {1, 14, 0},  {1, 15, 1}, {1, 900, 1},
      {2, 450, 0}, {3, 5, 0}, {4, 5, 1},   {4, 800, 1},  // the row ends first: its last run
      {5, 1, 0},   {0, 1, 0}, {902, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LandSeaClassAt(s, c.row, c.column), c.cls) << c.row << "/" << c.column;
  // Word numbers that point outside LSDAT are not followed.
  s.lsx = {60000, 4, 2, 65535};
  EXPECT_EQ(LandSeaClassAt(s, 1, 1), 0);
  EXPECT_EQ(LandSeaClassAt(s, 2, 1), 0);
  EXPECT_EQ(LandSeaClassAt(s, 4, 1), 0);
}

TEST(LandSeaMask, BuiltSectorsAnswerThroughTheOneSectorMemory) {
  // Sector 1 land between 10E and 20E north of 40N; sector 2 all sea.
  LandSeaSector built;
  std::string error;
  ASSERT_TRUE(BuildLandSeaSector(
      [](int row, int col) { return row > 401 && col > 100 && col <= 200 ? 1 : 0; }, built, error))
      << error;
  std::vector<uint16_t> lsx = ParseMaskWords(FormatMaskWords(built.lsx));
  std::vector<uint16_t> lsdat = ParseMaskWords(FormatMaskWords(built.lsdat) + "x");
  EXPECT_EQ(lsx, built.lsx);
  EXPECT_EQ(lsdat, built.lsdat);
  int loads = 0;
  LandSeaLoader load = [&](int n, std::vector<uint16_t>& x, std::vector<uint16_t>& d) {
    ++loads;
    if (n != 1) return false;
    x = lsx;
    d = lsdat;
    return true;
  };
  LandSeaMemory memory;
  EXPECT_NE(LandSeaLookup(memory, 45, 15, load), 0);
  EXPECT_EQ(LandSeaLookup(memory, 45, 25, load), 0);
  EXPECT_EQ(LandSeaLookup(memory, 35, 15, load), 0);
  EXPECT_NE(LandSeaLookup(memory, 90, 15, load), 0) << "the pole row";
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(LandSeaLookup(memory, 45, 100, load), 0) << "a sector without files is sea";
  EXPECT_EQ(LandSeaLookup(memory, 46, 100, load), 0);
  EXPECT_EQ(loads, 2) << "the missing sector is not asked for again";
  EXPECT_NE(LandSeaLookup(memory, 45, 15, load), 0);
  ReleaseLandSea(memory);
  EXPECT_NE(LandSeaLookup(memory, 45, 15, load), 0);
  EXPECT_EQ(loads, 4);
  EXPECT_EQ(MaskIndexName(3), "LSX3");
  EXPECT_EQ(MaskRunsName(8), "LSDAT8");

  EXPECT_FALSE(BuildLandSeaSector([](int, int col) { return col % 2; }, built, error))
      << "alternating cells need more runs than the words can number";
  EXPECT_FALSE(BuildLandSeaSector([](int, int) { return 40; }, built, error));
}

TEST(CatalogueFiles, KivaprodFieldsQuotedOrNot) {
  std::string text =
      "\"SEA LEVEL PRESSURE\",\"A01?????.*\",\"&SLP\"\r\n"
      "   WIND 10M ,  AWG?????.*,W&IND   \r\n"
      "\r\n"
      "\"A, B\",\"X*.*\"\r\n"
      "ONE,TWO,THREE\r\n";
  std::vector<CatalogueRow> rows = ParseKivaprod(text, 12);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (CatalogueRow{"SEA LEVEL PRESSURE", "A01?????.*", "&SLP"}));
  EXPECT_EQ(rows[1], (CatalogueRow{"WIND 10M", "AWG?????.*", "W&IND"}));
  EXPECT_EQ(rows[2], (CatalogueRow{"A, B", "X*.*", ""}));
  EXPECT_EQ(ParseKivaprod(text, 2).size(), 2u);
  EXPECT_EQ(ParseKivaprod(FormatKivaprod(rows), 12), rows);
}

TEST(CatalogueFiles, RequestsMatchedOnceEach) {
  std::vector<ProductRequest> requests = ParseRequests(
      "A01 PRESSURE\r\ndetails\r\nB53 SEAS\r\ndetails\r\nZZZZ UNKNOWN\r\nx\r\nAWG WIND\r\n", 12);
  ASSERT_EQ(requests.size(), 4u) << "a last request without its second line still counts";
  EXPECT_EQ(requests[3].request, "AWG WIND");
  EXPECT_EQ(ParseRequests("A\nB\nC\nD\nE\nF\n", 2).size(), 2u);

  std::vector<ProductDescription> table = {
      {"A01 ", "SEA LEVEL PRESSURE", "A01?????.*", "&SLP"},
      {"A01 ", "SECOND A01 LINE", "A01?????.*", "S&LP2"},  // a repeat: matched already
      {"AWG ", "WIND", "AWG?????.*", "&WIND"},
      {"B53 ", "SEAS", "B53?????.*", "S&EAS"},
  };
  std::string text, error;
  ASSERT_TRUE(FormatProductsList(table, text, error)) << error;
  std::vector<ProductDescription> read = ParseProductsList(text);
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].identifier, "A01 ");
  EXPECT_EQ(read[0].productName, "SEA LEVEL PRESSURE       ") << "25 columns, blanks kept";
  EXPECT_EQ(read[0].filePattern, "A01?????.*  ");
  EXPECT_EQ(read[0].buttonCaption, "&SLP");

  std::vector<CatalogueRow> rows(4);
  rows[2] = {"KEPT", "K*.*", "&K"};
  EXPECT_EQ(MatchRequests(requests, read, rows), 3u);
  EXPECT_EQ(rows[0].buttonCaption, "&SLP") << "the repeated identifier does not take the row again";
  EXPECT_EQ(rows[1].buttonCaption, "S&EAS");
  EXPECT_EQ(rows[2].productName, "KEPT") << "a request no line names keeps its row";
  EXPECT_EQ(rows[3].buttonCaption, "&WIND");
  EXPECT_EQ(TrimmedPattern(rows[3].filePattern), "AWG?????.*");

  table[0].productName = std::string(26, 'N');
  EXPECT_FALSE(FormatProductsList(table, text, error));
}

TEST(FieldFileNames, WrittenNamesReadBackAsTheirStepAndValidTime) {
  struct Case {
    int month, day, hour, hours;
    const char* name;
    const char* validTime;  // AdvanceDtg's label of the name's base and step
  } cases[] = {
      {12, 24, 12, 120, "A01C2410.C0", "29 DEC 1200Z "},
      {10, 1, 0, 144, "A01A0100.E4", "07 OCT 0000Z "},
      {12, 31, 12, 36, "A01C3110.36", "02 JAN 0000Z "},
      {2, 28, 0, 24, "A0122800.24", "01 MAR 0000Z "},
      {1, 9, 0, 0, "A0110900.00", "09 JAN 0000Z "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string code, name, shortForm, label;
    ASSERT_TRUE(CodedBaseDtg(c.month, c.day, c.hour, code));
    const int step = FieldStepOfHours(c.hours);
    ASSERT_TRUE(FieldFileName("A01", code, step, name));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(FieldStepOfName(name), step);
    AdvanceDtg(name.substr(3, 4), kFieldStepTable[step].hours, shortForm, label, 2027);
    EXPECT_EQ(label, c.validTime);
  }
  std::string code, name;
  EXPECT_EQ(FieldStepOfHours(84), 0) << "no 84-hour step";
  EXPECT_EQ(FieldStepOfName("A01C2410.84"), 0);
  EXPECT_EQ(FieldStepOfName("A01C241"), 0);
  EXPECT_FALSE(CodedBaseDtg(12, 24, 6, code)) << "only the 00Z and 12Z cycles have a code";
  EXPECT_FALSE(CodedBaseDtg(13, 1, 0, code));
  EXPECT_FALSE(FieldFileName("A1", "C241", 1, name));
  EXPECT_FALSE(FieldFileName("A01", "C241", 11, name));
}
