#include "kit/kivar/grib.h"

#include <eccodes.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <set>
#include <string_view>

#include "devices/hostfile.h"
#include "kit/kivar/gribframe.h"
#include "kit/kivar/isolate.h"

namespace kivar {
namespace {

struct HandleCloser {
  void operator()(codes_handle* h) const { codes_handle_delete(h); }
};
using Handle = std::unique_ptr<codes_handle, HandleCloser>;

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
  size_t i = 0;
  while (i < lats.size()) {
    size_t j = i;
    while (j < lats.size() && lats[j] == lats[i]) ++j;
    LatitudeRow row;
    row.lat = lats[i];
    std::vector<size_t> order(j - i);
    std::iota(order.begin(), order.end(), i);
    double start = lons[i];
    for (size_t k = i; k < j; ++k) start = std::min(start, lons[k]);
    // Each point's wrapped longitude once, not at every comparison.
    std::vector<double> wrapped(j - i);
    for (size_t k = i; k < j; ++k) wrapped[k - i] = WrapLon(lons[k], start);
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return wrapped[a - i] < wrapped[b - i]; });
    row.lons.reserve(j - i);
    row.values.reserve(j - i);
    for (size_t k : order) {
      row.lons.push_back(wrapped[k - i]);
      row.values.push_back(values[k]);
    }
    rows.push_back(std::move(row));
    i = j;
  }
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

bool Decode(codes_handle* h, std::vector<double>& lats, std::vector<double>& lons,
            std::vector<float>& values, std::string& error) {
  size_t n = 0;
  if (codes_get_size(h, "values", &n) != CODES_SUCCESS || n == 0) {
    error = "it has no values";
    return false;
  }
  std::vector<double> vals(n);
  lats.resize(n);
  lons.resize(n);
  const int err = codes_grib_get_data(h, lats.data(), lons.data(), vals.data());
  if (err != CODES_SUCCESS) {
    error = GetString(h, "shortName") + " on a grid " + GetString(h, "gridType") + ": " +
            codes_get_error_message(err);
    return false;
  }
  double missing = 9999;
  codes_get_double(h, "missingValue", &missing);
  const bool bitmap = GetLong(h, "bitmapPresent") != 0;
  values.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const bool absent = (bitmap && vals[i] == missing) || !std::isfinite(vals[i]);
    values[i] = absent ? NAN : static_cast<float>(vals[i]);
  }
  return true;
}

// What a child sends back, record by record: numbers and texts, then
// arrays, each read back in the order written.
class WireOut {
 public:
  void Long(int64_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void Text(const std::string& s) {
    Long(static_cast<int64_t>(s.size()));
    bytes_ += s;
  }
  template <typename T>
  void Array(const std::vector<T>& v) {
    Long(static_cast<int64_t>(v.size()));
    bytes_.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class WireIn {
 public:
  explicit WireIn(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return bytes_.empty(); }
  bool Long(int64_t& v) {
    if (bytes_.size() < sizeof v) return false;
    std::memcpy(&v, bytes_.data(), sizeof v);
    bytes_.remove_prefix(sizeof v);
    return true;
  }
  bool Text(std::string& s) {
    int64_t n = 0;
    if (!Long(n) || n < 0 || static_cast<uint64_t>(n) > bytes_.size()) return false;
    s.assign(bytes_.substr(0, static_cast<size_t>(n)));
    bytes_.remove_prefix(static_cast<size_t>(n));
    return true;
  }
  std::string_view Rest() const { return bytes_; }
  template <typename T>
  bool SkipArray() {
    int64_t n = 0;
    if (!Long(n) || n < 0 || static_cast<uint64_t>(n) > bytes_.size() / sizeof(T)) return false;
    bytes_.remove_prefix(static_cast<size_t>(n) * sizeof(T));
    return true;
  }
  template <typename T>
  bool Array(std::vector<T>& v) {
    int64_t n = 0;
    if (!Long(n) || n < 0 || static_cast<uint64_t>(n) > bytes_.size() / sizeof(T)) return false;
    v.resize(static_cast<size_t>(n));
    std::memcpy(v.data(), bytes_.data(), v.size() * sizeof(T));
    bytes_.remove_prefix(v.size() * sizeof(T));
    return true;
  }

 private:
  std::string_view bytes_;
};

// A child's answer for each field it takes: kField and the field's index,
// then kIdentity, then kValues when its copy of want took the field; a
// kLibraryError in their place ends the child's answers.
enum Record : int64_t { kIdentity = 1, kValues = 2, kLibraryError = 3, kField = 4 };

void PutIdentity(WireOut& w, const GribIdentity& id) {
  w.Long(kIdentity);
  w.Long(id.messageNumber);
  w.Long(id.edition);
  w.Text(id.shortName);
  w.Text(id.typeOfLevel);
  w.Long(id.level);
  w.Text(id.stepType);
  w.Text(id.gridType);
  for (int v : {id.base.year, id.base.month, id.base.day, id.base.hour, id.base.minute}) w.Long(v);
  w.Long(id.stepHours);
}

bool GetIdentity(WireIn& r, GribIdentity& id) {
  int64_t number = 0, edition = 0, date[5] = {};
  bool ok = r.Long(number) && r.Long(edition) && r.Text(id.shortName) && r.Text(id.typeOfLevel) &&
            r.Long(id.level) && r.Text(id.stepType) && r.Text(id.gridType);
  for (int64_t& v : date) ok = ok && r.Long(v);
  ok = ok && r.Long(id.stepHours);
  id.messageNumber = static_cast<int>(number);
  id.edition = static_cast<int>(edition);
  id.base =
      CivilTime{static_cast<int>(date[0]), static_cast<int>(date[1]), static_cast<int>(date[2]),
                static_cast<int>(date[3]), static_cast<int>(date[4])};
  return ok;
}

// Past one field's answer: its identity, and its values or library error.
bool SkipAnswer(WireIn& r) {
  int64_t tag = 0, number = 0;
  std::string what;
  GribIdentity id;
  if (!r.Long(tag)) return false;
  if (tag == kLibraryError) return r.Long(number) && r.Text(what);
  if (tag != kIdentity || !GetIdentity(r, id)) return false;
  WireIn peek = r;
  if (!peek.Long(tag) || tag == kField) return true;
  if (!r.Long(tag) || !r.Long(number) || !r.Text(what)) return false;
  return tag == kValues ? r.SkipArray<double>() && r.SkipArray<double>() && r.SkipArray<float>()
                        : tag == kLibraryError;
}

void PutLibraryError(int fd, int number, const std::string& what) {
  WireOut w;
  w.Long(kLibraryError);
  w.Long(number);
  w.Text(what);
  WriteAll(fd, w.Bytes());
}

// ecCodes says what it finds wrong on stderr; the tool says it once, in its own line.
void QuietLibrary() {
  codes_context_set_logging_proc(codes_context_get_default(),
                                 [](const codes_context*, int, const char*) {});
}

// ecCodes reads its definitions the first time a message needs them, tens
// of milliseconds: read here once, from its own samples for each edition
// and centre of the file, they are shared by every child instead of read by
// each.
void LoadDefinitions(const std::vector<GribFieldBytes>& fields) {
  std::set<std::pair<int, int>> kinds;
  for (const GribFieldBytes& f : fields) kinds.insert({f.edition, f.centre});
  QuietLibrary();
  for (auto [edition, centre] : kinds) {
    Handle h(codes_grib_handle_new_from_samples(nullptr, edition == 1 ? "GRIB1" : "GRIB2"));
    if (!h || codes_set_long(h.get(), "centre", centre) != CODES_SUCCESS) continue;
    Identify(h.get(), 0);
  }
}

// Decodes one field with a whole handle: its points and values, and the
// grid's type (edition 1 headers alone do not say it).
bool PutValues(WireOut& w, const GribFieldBytes& f, std::string& error) {
  Handle h(codes_handle_new_from_message(nullptr, f.Bytes().data(), f.Bytes().size()));
  if (!h) {
    error = "ecCodes cannot read it";
    return false;
  }
  std::vector<double> lats, lons;
  std::vector<float> values;
  if (!Decode(h.get(), lats, lons, values, error)) return false;
  w.Long(kValues);
  w.Long(f.number);
  w.Text(GetString(h.get(), "gridType"));
  w.Array(lats);
  w.Array(lons);
  w.Array(values);
  return true;
}

// Which child took which field, on a board the children share. Each child
// starts at its own share of the file and goes on to any later field nobody
// has taken, so that a child held up by one field leaves the rest to the
// others (ecCodes reads its largest parameter table, 40 ms, on the first
// field whose parameter its usual tables do not name).
class ClaimBoard {
 public:
  explicit ClaimBoard(size_t fields) : fields_(fields) {
    bytes_ = std::max<size_t>(1, fields) * sizeof(std::atomic<int32_t>);
    void* m = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    owners_ = static_cast<std::atomic<int32_t>*>(m);
    for (size_t i = 0; i < fields; ++i) new (&owners_[i]) std::atomic<int32_t>(kNobody);
  }
  ~ClaimBoard() {
    if (owners_) ::munmap(owners_, bytes_);
  }
  ClaimBoard(const ClaimBoard&) = delete;
  ClaimBoard& operator=(const ClaimBoard&) = delete;

  bool Shared() const { return owners_ != nullptr; }
  // The first field from `from` on that nobody has taken, now child's; the
  // field count when none is left.
  size_t Claim(int child, size_t from) {
    for (size_t i = from; i < fields_; ++i) {
      int32_t nobody = kNobody;
      if (owners_[i].load(std::memory_order_relaxed) == kNobody &&
          owners_[i].compare_exchange_strong(nobody, child))
        return i;
    }
    return fields_;
  }
  // The child that took field i; -1 for none.
  int Owner(size_t i) const { return owners_[i].load(); }

 private:
  static constexpr int32_t kNobody = -1;
  size_t fields_ = 0, bytes_ = 0;
  std::atomic<int32_t>* owners_ = nullptr;
};

// The fields this child claims from start on, in rising order, each as its index, its
// identity from a headers-only handle (the data section is not decoded),
// then its values when this copy of want takes it.
void ReadFields(const std::vector<GribFieldBytes>& fields, ClaimBoard& board, int child,
                size_t start, const WantMessage& want, int fd) {
  QuietLibrary();
  for (size_t i = board.Claim(child, start); i < fields.size(); i = board.Claim(child, i + 1)) {
    const GribFieldBytes& f = fields[i];
    WireOut w;
    w.Long(kField);
    w.Long(static_cast<int64_t>(i));
    Handle h(codes_handle_new_from_partial_message(nullptr, f.Bytes().data(), f.Bytes().size()));
    if (!h) {
      WriteAll(fd, w.Bytes());
      return PutLibraryError(fd, f.number, "ecCodes cannot read its headers");
    }
    const GribIdentity id = Identify(h.get(), f.number);
    h.reset();
    PutIdentity(w, id);
    std::string error;
    if (want(id) && !PutValues(w, f, error)) {
      WriteAll(fd, w.Bytes());
      return PutLibraryError(fd, f.number, error);
    }
    if (!WriteAll(fd, w.Bytes())) return;
  }
}

// Where each field's answer starts in the children's output: after its
// kField record, in the child that claimed it. A field a child died on, or
// never reached, has none.
std::vector<std::string_view> AnswersByField(const std::vector<ChildOutcome>& done, size_t fields) {
  std::vector<std::string_view> at(fields);
  for (const ChildOutcome& c : done) {
    WireIn r(c.output);
    int64_t tag = 0, index = 0;
    while (r.Long(tag) && tag == kField && r.Long(index) && index >= 0 &&
           static_cast<uint64_t>(index) < fields) {
      at[static_cast<size_t>(index)] = r.Rest();
      if (!SkipAnswer(r)) break;
    }
  }
  return at;
}

// The message a child stopped at: the one after the last it answered for.
std::string ChildFailure(const ChildOutcome& c, int number) {
  const std::string where = "message " + std::to_string(number) + ": ";
  if (c.failure.empty() || c.failure.rfind("cannot start", 0) == 0)
    return where + "cannot be read (" + (c.failure.empty() ? "no answer" : c.failure) + ")";
  return where + "ecCodes " + c.failure + " reading it";
}

constexpr uint64_t kMaxGribFileBytes = uint64_t{4} << 30;

// Headers are read by a few children at once; a small file is not worth more than one.
constexpr size_t kFieldsPerChild = 32, kMaxChildren = 8;

}  // namespace

bool ReadGribFile(const std::string& path, const WantMessage& want, GribFileResult& out,
                  std::string& error) {
  out = {};
  std::string file;
  int err = 0;
  switch (dev::ReadHostFile(path, kMaxGribFileBytes + 1, file, err)) {
    case dev::HostRead::kRead: break;
    case dev::HostRead::kCannotOpen:
      error = err == ENOENT ? "no such file" : std::strerror(err);
      return false;
    case dev::HostRead::kNotRegular: error = "not a regular file"; return false;
    case dev::HostRead::kReadFault: error = std::strerror(err); return false;
  }
  if (file.size() > kMaxGribFileBytes) {
    error = "larger than the " + std::to_string(kMaxGribFileBytes >> 30) + " GB kivar reads";
    return false;
  }
  // The fields are views of file where they are messages of their own: it stays.
  std::vector<GribFieldBytes> fields;
  if (!SplitGribFile(file, fields, error)) return false;
  if (fields.empty()) {
    error = "not a GRIB file (no GRIB message in it)";
    return false;
  }

  LoadDefinitions(fields);
  ClaimBoard board(fields.size());
  const size_t children =
      board.Shared() ? std::clamp<size_t>((fields.size() + kFieldsPerChild - 1) / kFieldsPerChild,
                                          1, kMaxChildren)
                     : 1;  // an unshared board is one child's own
  std::vector<std::function<void(int)>> work;
  for (size_t c = 0; c < children; ++c)
    work.push_back([&, c](int fd) {
      ReadFields(fields, board, static_cast<int>(c), fields.size() * c / children, want, fd);
    });
  const std::vector<ChildOutcome> done = RunInChildren(work, ChildLimits{});
  const std::vector<std::string_view> answers = AnswersByField(done, fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const GribFieldBytes& f = fields[i];
    auto fail = [&] {
      // The child that took the field, else the first that did not finish.
      int c = board.Shared() ? board.Owner(i) : 0;
      for (size_t k = 0; c < 0 && k < done.size(); ++k)
        if (!done[k].finished) c = static_cast<int>(k);
      error = ChildFailure(c < 0 ? ChildOutcome{} : done[static_cast<size_t>(c)], f.number);
      return false;
    };
    if (answers[i].empty()) return fail();
    WireIn r(answers[i]);
    int64_t tag = 0, number = 0;
    std::string what;
    if (!r.Long(tag)) return fail();
    if (tag == kLibraryError) {
      if (!r.Long(number) || !r.Text(what)) return fail();
      error = "message " + std::to_string(number) + ": " + what;
      return false;
    }
    GribIdentity id;
    if (tag != kIdentity || !GetIdentity(r, id)) return fail();
    out.all.push_back(id);
    // The child asked a copy of want that had seen no more messages than
    // this one: what is wanted here was decoded there.
    if (!want(id)) continue;
    SourceField field;
    field.id = id;
    std::vector<double> lats, lons;
    std::vector<float> values;
    if (!r.Long(tag)) return fail();
    if (tag == kLibraryError) {
      if (!r.Long(number) || !r.Text(what)) return fail();
      error = "message " + std::to_string(number) + ": " + what;
      return false;
    }
    if (tag != kValues || !r.Long(number) || number != f.number || !r.Text(field.id.gridType) ||
        !r.Array(lats) || !r.Array(lons) || !r.Array(values) || lats.size() != values.size() ||
        lons.size() != values.size())
      return fail();
    out.all.back().gridType = field.id.gridType;
    if (RowGrid(field.id.gridType)) {
      BuildRows(lats, lons, values, field.rows);
    } else {
      field.lats = std::move(lats);
      field.lons = std::move(lons);
      field.values = std::move(values);
    }
    out.fields.push_back(std::move(field));
  }
  return true;
}

}  // namespace kivar
