/*
 * Walks a GRIB file message by message through ecCodes and turns the wanted ones into fields of
 * points. Each message is first identified from its header keys; the caller's filter sees that
 * identity and decides whether the values are decoded at all. Decoded points are regrouped into
 * latitude rows where the grid type has them, and stay loose points otherwise. The first message
 * that cannot be read or decoded ends the whole read with an error.
 */
#include "kit/kivar/grib.h"

#include <eccodes.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>

namespace kivar {
namespace {

struct HandleCloser {
  void operator()(codes_handle* h) const { codes_handle_delete(h); }
};
using Handle = std::unique_ptr<codes_handle, HandleCloser>;

// unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A key that is absent, or whose value does not fit the buffer, comes back as an empty string and
// not as an error.
std::string GetString(codes_handle* h, const char* key) {
  char buf[256] = {0};
  size_t len = sizeof buf;
  if (codes_get_string(h, key, buf, &len) != CODES_SUCCESS) return "";
  return buf;
}

long GetLong(codes_handle* h, const char* key, long fallback = 0) {
  long v = fallback;
  if (codes_get_long(h, key, &v) != CODES_SUCCESS) return fallback;
  return v;
}

bool RowGrid(const std::string& gridType) {
  return gridType == "regular_ll" || gridType == "reduced_ll" || gridType == "regular_gg" ||
         gridType == "reduced_gg";
}

// Moves lon by whole turns into [start, start + 360): with start 350, longitude 10 gives
// fmod(-340) = -340, then 20, and so 370.
double WrapLon(double lon, double start) {
  double d = std::fmod(lon - start, 360.0);
  if (d < 0) d += 360.0;
  return start + d;
}

// Groups consecutive points of one latitude into rows, each sorted by
// longitude from its westernmost point, and orders the rows south to north.
void BuildRows(const std::vector<double>& lats, const std::vector<double>& lons,
               const std::vector<float>& values, std::vector<LatitudeRow>& rows) {
  // Latitudes are compared exactly and only neighbours are joined, so the points of one row must
  // follow each other in the message.
  size_t i = 0;
  while (i < lats.size()) {
    size_t j = i;
    while (j < lats.size() && lats[j] == lats[i]) ++j;
    LatitudeRow row;
    row.lat = lats[i];
    std::vector<size_t> order(j - i);
    std::iota(order.begin(), order.end(), i);
    // The start is the smallest number among the row's longitudes, so a row given as 350, 355, 0,
    // 5 starts at 0 and comes out as 0, 5, 350, 355.
    double start = lons[i];
    for (size_t k = i; k < j; ++k) start = std::min(start, lons[k]);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return WrapLon(lons[a], start) < WrapLon(lons[b], start);
    });
    for (size_t k : order) {
      row.lons.push_back(WrapLon(lons[k], start));
      row.values.push_back(values[k]);
    }
    rows.push_back(std::move(row));
    i = j;
  }
  // A message may scan from north to south, while users of the rows rely on ascending latitude.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const LatitudeRow& a, const LatitudeRow& b) { return a.lat < b.lat; });
}

GribIdentity Identify(codes_handle* h, int number) {
  GribIdentity id;
  id.messageNumber = number;
  id.edition = static_cast<int>(GetLong(h, "edition"));
  id.shortName = GetString(h, "shortName");
  id.typeOfLevel = GetString(h, "typeOfLevel");
  id.level = GetLong(h, "level");
  id.stepType = GetString(h, "stepType");
  id.gridType = GetString(h, "gridType");
  const long date = GetLong(h, "dataDate");
  const long time = GetLong(h, "dataTime");
  // The date is one number, year first: 20240315 splits into 2024, 3 and 15. The time holds hours
  // and minutes: 1230 splits into 12 and 30.
  id.base.year = static_cast<int>(date / 10000);
  id.base.month = static_cast<int>(date / 100 % 100);
  id.base.day = static_cast<int>(date % 100);
  id.base.hour = static_cast<int>(time / 100);
  id.base.minute = static_cast<int>(time % 100);
  // Steps in hours whatever unit the message states them in.
  size_t len = 2;
  // This has to come before endStep is read, since ecCodes states the step in the unit set here.
  // The length 2 counts the letter and its terminating zero.
  codes_set_string(h, "stepUnits", "h", &len);
  // A step that cannot be read becomes -1, because 0 is a real step, the analysis itself.
  id.stepHours = GetLong(h, "endStep", -1);
  return id;
}

// The caller must have set field.id: its grid type picks the layout and its number and name go
// into the error texts.
bool Decode(codes_handle* h, SourceField& field, std::string& error) {
  size_t n = 0;
  if (codes_get_size(h, "values", &n) != CODES_SUCCESS || n == 0) {
    error = "message " + std::to_string(field.id.messageNumber) + " has no values";
    return false;
  }
  std::vector<double> lats(n), lons(n), vals(n);
  const int err = codes_grib_get_data(h, lats.data(), lons.data(), vals.data());
  if (err != CODES_SUCCESS) {
    error = "message " + std::to_string(field.id.messageNumber) + " (" + field.id.shortName +
            ", grid " + field.id.gridType + "): " + codes_get_error_message(err);
    return false;
  }
  double missing = 9999;
  codes_get_double(h, "missingValue", &missing);
  const bool bitmap = GetLong(h, "bitmapPresent") != 0;
  std::vector<float> values(n);
  for (size_t i = 0; i < n; ++i) {
    // The missing value marks a gap only when the message has a bitmap; without one, a point that
    // happens to equal it is kept as data.
    const bool absent = (bitmap && vals[i] == missing) || !std::isfinite(vals[i]);
    values[i] = absent ? NAN : static_cast<float>(vals[i]);
  }
  // Only one of the two layouts is filled, which is what HasRows tells apart.
  if (RowGrid(field.id.gridType)) {
    BuildRows(lats, lons, values, field.rows);
  } else {
    field.lats = std::move(lats);
    field.lons = std::move(lons);
    field.values = std::move(values);
  }
  return true;
}

}  // namespace

bool ReadGribFile(const std::string& path, const WantMessage& want, GribFileResult& out,
                  std::string& error) {
  // Results of an earlier call are dropped first. After a failure further down, out may still hold
  // the messages read until then.
  out = {};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errno == ENOENT ? "no such file" : std::strerror(errno);
    return false;
  }
  // fopen can succeed on a directory and can block on a pipe, so anything but a regular file is
  // turned away before it is opened.
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  // GRIB 2 messages may carry several fields (NCEP's u and v winds share
  // one); each field is read as a message of its own.
  codes_grib_multi_support_on(nullptr);
  for (int number = 1;; ++number) {
    int err = CODES_SUCCESS;
    Handle h(codes_handle_new_from_file(nullptr, f.get(), PRODUCT_GRIB, &err));
    if (!h) {
      // A null handle has two meanings: with an error code the message is broken, without one the
      // file has ended.
      if (err != CODES_SUCCESS) {
        error = "message " + std::to_string(number) + ": " + codes_get_error_message(err);
        return false;
      }
      break;
    }
    GribIdentity id = Identify(h.get(), number);
    // The identity is recorded before the filter is asked, so the list also shows what the file
    // offers beyond the wanted fields.
    out.all.push_back(id);
    if (!want(id)) continue;
    SourceField field;
    field.id = id;
    if (!Decode(h.get(), field, error)) return false;
    out.fields.push_back(std::move(field));
  }
  if (out.all.empty()) {
    error = "not a GRIB file (no GRIB message in it)";
    return false;
  }
  return true;
}

}  // namespace kivar
