#include "devices/png.h"

#include <png.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace dev {

namespace {

// The colours of an image when there are at most 16 (every screen of the
// emulated PC), each pixel's index into them; false for more.
bool SixteenColours(const RgbImage& image, std::vector<uint32_t>& colours,
                    std::vector<uint8_t>& index) {
  colours.clear();
  index.resize(image.pixels.size());
  uint32_t lastColour = 0;
  uint8_t lastIndex = 0;
  bool any = false;
  for (size_t k = 0; k < image.pixels.size(); ++k) {
    const uint32_t c = image.pixels[k];
    if (!any || c != lastColour) {
      size_t i = 0;
      while (i < colours.size() && colours[i] != c) ++i;
      if (i == colours.size()) {
        if (colours.size() == 16) return false;
        colours.push_back(c);
      }
      lastColour = c;
      lastIndex = static_cast<uint8_t>(i);
      any = true;
    }
    index[k] = lastIndex;
  }
  return true;
}

// The header of a 4-bit palette picture: the colours in the order given.
void PaletteHeader(png_structp png, png_infop info, int width, int height,
                   const std::vector<uint32_t>& colours) {
  png_color palette[16];
  for (size_t i = 0; i < colours.size(); ++i)
    palette[i] = {static_cast<png_byte>(colours[i] >> 16), static_cast<png_byte>(colours[i] >> 8),
                  static_cast<png_byte>(colours[i])};
  png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(colours.size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
}

// Charts are flat colour: fast filters and light compression keep snapshots cheap.
constexpr int kPaletteCompression = 1;
constexpr int kRgbCompression = 3;

// The libpng part of a write; on a libpng error it returns false through
// its jump, so nothing here may need a destructor.
bool EncodePng(png_structp png, png_infop info, std::FILE* f, const RgbImage& image,
               const std::vector<uint32_t>& colours, const std::vector<uint8_t>& index,
               bool paletted, std::vector<uint8_t>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_compression_level(png, paletted ? kPaletteCompression : kRgbCompression);
  if (paletted) {
    PaletteHeader(png, info, image.width, image.height, colours);
  } else {
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    const size_t at = static_cast<size_t>(y) * image.width;
    if (paletted) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < image.width; ++x)
        row[x / 2] |= static_cast<uint8_t>(index[at + x] << (x % 2 ? 0 : 4));
    } else {
      const uint32_t* src = &image.pixels[at];
      for (int x = 0; x < image.width; ++x) {
        row[x * 3] = static_cast<uint8_t>(src[x] >> 16);
        row[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(src[x]);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

// The rows of an attribute picture as PNG holds them: each a filter byte
// (none) and the palette indices, two pixels a byte, the first in the high half.
bool EncodeAttributes(png_structp png, png_infop info, std::FILE* f, int width, int height,
                      const std::vector<uint32_t>& colours, const std::vector<uint8_t>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_compression_level(png, kPaletteCompression);
  PaletteHeader(png, info, width, height, colours);
  png_write_info(png, info);
  const size_t rowBytes = (static_cast<size_t>(width) + 1) / 2 + 1;
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rows.data() + rowBytes * static_cast<size_t>(y) + 1));
  png_write_end(png, nullptr);
  return true;
}

bool WriteWith(const std::string& path,
               const std::function<bool(png_structp, png_infop, std::FILE*)>& encode) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool ok = info && encode(png, info, f);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

#if defined(__x86_64__)
// Sixteen pixels packed into eight bytes when every one's attribute has an
// index already: the indices by one table lookup each, two to a byte, the
// first in the high half. False when one is new, for the pixel-by-pixel
// pass to fix its index in order. SSSE3 (every x86-64 of the last fifteen
// years) is asked of the processor at run time.
__attribute__((target("ssse3"))) bool PackSixteen(const uint8_t* src, const uint8_t* indices,
                                                  const uint8_t* seen, uint8_t* dst) {
  const __m128i low = _mm_set1_epi8(15);
  const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), low);
  const __m128i known =
      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(seen)), a);
  if (_mm_movemask_epi8(known) != 0xFFFF) return false;
  const __m128i i = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices)), a);
  const __m128i pairs =
      _mm_or_si128(_mm_slli_epi16(_mm_and_si128(i, _mm_set1_epi16(0xFF)), 4), _mm_srli_epi16(i, 8));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(pairs, pairs));
  return true;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// A picture of more image data than this is written as libpng writes it,
// without libpng: the rows in one zlib stream, cut into IDAT chunks of
// libpng's compression buffer. At or below it libpng narrows zlib's window
// and rewrites the stream's header, and writes it itself.
constexpr size_t kSmallImageData = 16384;
constexpr size_t kIdatBytes = 8192;

void PutBigEndian32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

void PutChunk(std::string& out, const char* type, const uint8_t* data, size_t size) {
  PutBigEndian32(out, static_cast<uint32_t>(size));
  const size_t at = out.size();
  out.append(type, 4);
  out.append(reinterpret_cast<const char*>(data), size);
  PutBigEndian32(out,
                 static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.data() + at),
                                             static_cast<uInt>(size + 4))));
}

// The same bytes as EncodeAttributes for a large picture, in a fraction of
// the time: one deflate call with libpng's settings (level 1, a 32 KB
// window, memory level 8, the default strategy for unfiltered rows).
bool WriteDirect(const std::string& path, int width, int height,
                 const std::vector<uint32_t>& colours, const std::vector<uint8_t>& rows) {
  z_stream z{};
  if (deflateInit2(&z, kPaletteCompression, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  std::vector<uint8_t> stream(deflateBound(&z, static_cast<uLong>(rows.size())));
  z.next_in = const_cast<Bytef*>(rows.data());
  z.avail_in = static_cast<uInt>(rows.size());
  z.next_out = stream.data();
  z.avail_out = static_cast<uInt>(stream.size());
  const int done = deflate(&z, Z_FINISH);
  const size_t streamBytes = stream.size() - z.avail_out;
  deflateEnd(&z);
  if (done != Z_STREAM_END) return false;

  std::string out("\x89PNG\r\n\x1a\n", 8);
  out.reserve(out.size() + streamBytes + 256);
  uint8_t header[13];
  for (int k = 0; k < 4; ++k) {
    header[k] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * k));
    header[4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * k));
  }
  header[8] = 4;  // bits a pixel
  header[9] = PNG_COLOR_TYPE_PALETTE;
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, not interlaced
  PutChunk(out, "IHDR", header, sizeof header);
  std::vector<uint8_t> palette;
  for (uint32_t c : colours)
    palette.insert(palette.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                   static_cast<uint8_t>(c)});
  PutChunk(out, "PLTE", palette.data(), palette.size());
  for (size_t at = 0; at < streamBytes; at += kIdatBytes)
    PutChunk(out, "IDAT", stream.data() + at, std::min(kIdatBytes, streamBytes - at));
  PutChunk(out, "IEND", nullptr, 0);

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

bool WriteAttributePng(const std::string& path, int width, int height, const uint8_t* attributes,
                       const uint32_t (&rgb)[16]) {
  if (width <= 0 || height <= 0) return false;
  // The palette as the colour search of WritePng builds it: the colours in
  // the order they first appear, attributes of one colour sharing an entry.
  // An attribute's index is fixed when it first shows, so the rows are
  // packed in the same pass.
  std::vector<uint32_t> colours;
  uint8_t index[16] = {};
  uint8_t seen[16] = {};  // 0xFF once the attribute has its index
  // The packed byte of every pair of attributes both seen so far (the
  // pair's two indices), 0x100 for a pair holding one not seen yet.
  uint16_t pair[256];
  std::fill(std::begin(pair), std::end(pair), uint16_t{0x100});
  auto indexOf = [&](uint8_t attribute) {
    const uint8_t a = attribute & 15;
    if (!seen[a]) {
      seen[a] = 0xFF;
      size_t i = 0;
      while (i < colours.size() && colours[i] != rgb[a]) ++i;
      if (i == colours.size()) colours.push_back(rgb[a]);
      index[a] = static_cast<uint8_t>(i);
      for (int b = 0; b < 16; ++b)
        if (seen[b]) {
          pair[a * 16 + b] = static_cast<uint16_t>(index[a] << 4 | index[b]);
          pair[b * 16 + a] = static_cast<uint16_t>(index[b] << 4 | index[a]);
        }
    }
    return index[a];
  };
  const size_t rowBytes = (static_cast<size_t>(width) + 1) / 2 + 1;
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = attributes + static_cast<size_t>(y) * width;
    uint8_t* dst = rows.data() + rowBytes * static_cast<size_t>(y);
    *dst++ = 0;  // filter: none
    int x = 0;
#if defined(__x86_64__)
    if (HasSsse3())
      for (; x + 16 <= width && PackSixteen(src + x, index, seen, dst); x += 16) dst += 8;
#endif
    for (; x + 1 < width; x += 2) {
      const uint16_t packed = pair[(src[x] & 15) * 16 + (src[x + 1] & 15)];
      if (packed <= 0xFF) {
        *dst++ = static_cast<uint8_t>(packed);
        continue;
      }
      const uint8_t high = indexOf(src[x]);
      *dst++ = static_cast<uint8_t>(high << 4 | indexOf(src[x + 1]));
    }
    if (x < width) *dst = static_cast<uint8_t>(indexOf(src[x]) << 4);
  }
  if (rows.size() > kSmallImageData) return WriteDirect(path, width, height, colours, rows);
  return WriteWith(path, [&](png_structp png, png_infop info, std::FILE* f) {
    return EncodeAttributes(png, info, f, width, height, colours, rows);
  });
}

bool WritePng(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  // A screen has at most 16 colours: a 4-bit palette image is an eighth of
  // the data to compress and reads back as the same RGB pixels.
  std::vector<uint32_t> colours;
  std::vector<uint8_t> index;
  const bool paletted = SixteenColours(image, colours, index);
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  return WriteWith(path, [&](png_structp png, png_infop info, std::FILE* f) {
    return EncodePng(png, info, f, image, colours, index, paletted, row);
  });
}

bool ReadPng(const std::string& path, RgbImage& image) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  image.width = static_cast<int>(img.width);
  image.height = static_cast<int>(img.height);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = (buf[i * 3] << 16) | (buf[i * 3 + 1] << 8) | buf[i * 3 + 2];
  return true;
}

}  // namespace dev
