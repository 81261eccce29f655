// libpng reports errors by a long jump; every call into it sits in a small
// function that sets the jump point and holds nothing that needs destroying.
#include "exchange/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/safe_files.h"
#include "platform/streamed_file.h"

namespace {

// Keeps libpng's message so that it can still be read after the jump.
struct PngError {
  std::string message;
};

// libpng requires that an error handler does not return. The jump lands in the small function that
// made the failing call, which then returns false.
void OnError(png_structp png, png_const_charp message) {
  auto* e = static_cast<PngError*>(png_get_error_ptr(png));
  if (e) e->message = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// png_error does not return, so a failed write leaves libpng through OnError. Failure later
// prefers the file's own reason to this general text.
void WriteToFile(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<StreamedFile*>(png_get_io_ptr(png));
  if (!out->Write(data, size)) png_error(png, "write failed");
}

// libpng's default flush would treat the stream pointer as a C FILE, which it is not, so an empty
// one is supplied.
void FlushNothing(png_structp) {}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

// Holds one picture being written. A null png means that no more rows can be taken, either because
// Begin did not get that far or because a call failed.
struct PngWriter::Impl {
  StreamedFile file;
  std::string name;
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngError error;
  int width = 0, rowsLeft = 0;
  bool complete = false;   // every byte written, not yet in place

  ~Impl() {
    if (png) png_destroy_write_struct(&png, &info);
  }

  // After a failed libpng call: the disk's reason when a write failed.
  std::string Failure() {
    std::string why = !file.WriteFailure().empty() ? file.WriteFailure() : error.message;
    file.Abandon();
    // The write struct cannot go on after an error. Clearing png makes later WriteRows and
    // Complete calls refuse, and keeps the destructor from freeing it twice.
    png_destroy_write_struct(&png, &info);
    png = nullptr;
    return "Cannot write " + name + ": " + why;
  }

  bool WriteHeader(int w, int h, const uint8_t palette[256][3]) {
    png_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
    // The jump point is valid only while this function runs, so each function that calls libpng
    // sets its own before the first call.
    if (setjmp(png_jmpbuf(png))) return false;
    // The address given here is what WriteToFile gets back from png_get_io_ptr.
    png_set_write_fn(png, &file, WriteToFile, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 256);
    // Paletted pictures compress best unfiltered; a fast level keeps the
    // largest maps to seconds.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    return true;
  }

  // Rows lie one byte a pixel with no padding: at width 640, row 2 starts at byte 1280.
  bool Rows(const uint8_t* rows, int count) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int i = 0; i < count; ++i)
      png_write_row(png, const_cast<png_bytep>(rows + static_cast<size_t>(i) * width));
    return true;
  }

  bool End() {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, nullptr);
    return true;
  }
};

PngWriter::PngWriter() = default;
PngWriter::~PngWriter() = default;

bool PngWriter::Begin(const std::string& file, int width, int height,
                      const uint8_t palette[256][3], std::string* error) {
  impl_ = std::make_unique<Impl>();
  Impl& m = *impl_;
  m.name = file;
  m.width = width;
  m.rowsLeft = height;
  // Checked before the file is opened, so a refused size leaves the disk untouched.
  if (width < 1 || height < 1 || width > 1000000 || height > 1000000) {
    SetError(error, "Cannot write " + file + ": a picture of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels");
    return false;
  }
  if (!m.file.Open(file, error)) return false;
  // libpng keeps the address of the error record, which stays put because Impl lives on the heap.
  m.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &m.error, OnError, OnWarning);
  if (m.png) m.info = png_create_info_struct(m.png);
  if (!m.png || !m.info) {
    SetError(error, "Cannot write " + file + ": out of memory");
    return false;
  }
  if (!m.WriteHeader(width, height, palette)) {
    SetError(error, m.Failure());
    return false;
  }
  return true;
}

bool PngWriter::WriteRows(const uint8_t* rows, int count, std::string* error) {
  // Surplus rows are refused before any is written. With 100 rows announced, two bands of 40 leave
  // 20, and a third band of 40 fails here.
  if (!impl_ || !impl_->png || count > impl_->rowsLeft) {
    SetError(error, "Cannot write " + (impl_ ? impl_->name : std::string()) + ": too many rows");
    return false;
  }
  if (!impl_->Rows(rows, count)) {
    SetError(error, impl_->Failure());
    return false;
  }
  impl_->rowsLeft -= count;
  return true;
}

bool PngWriter::Complete(std::string* error) {
  // Needs exactly the announced number of rows, and may not run again while a finished picture
  // waits to be placed.
  if (!impl_ || !impl_->png || impl_->rowsLeft != 0 || impl_->complete) {
    SetError(error, "Cannot write " + (impl_ ? impl_->name : std::string()) +
                        ": the picture is not complete");
    return false;
  }
  if (!impl_->End()) {
    SetError(error, impl_->Failure());
    return false;
  }
  impl_->complete = true;
  return true;
}

bool PngWriter::Place(std::string* error) {
  if (!impl_ || !impl_->complete) {
    SetError(error, "Cannot write " + (impl_ ? impl_->name : std::string()) +
                        ": the picture is not complete");
    return false;
  }
  // Cleared before the commit, so a second Place is refused whether or not this one succeeds.
  impl_->complete = false;
  return impl_->file.Commit(error);
}

bool PngWriter::Stage(StagedFile& staged, std::string* error) {
  // Stage completes the picture itself when the caller has not; Place insists that Complete came
  // first.
  if ((!impl_ || !impl_->complete) && !Complete(error)) return false;
  impl_->complete = false;
  return impl_->file.Stage(staged, error);
}

// --- reading -------------------------------------------------------------------

namespace {

// Holds what one read needs, so that ReadPng can return at any point and the destructor frees the
// libpng structs.
struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngError error;
  std::vector<uint8_t> bytes;   // the whole file
  size_t at = 0;
  ~ReadState() {
    if (png) png_destroy_read_struct(&png, &info, nullptr);
  }
};

void ReadFromBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* r = static_cast<ReadState*>(png_get_io_ptr(png));
  // at never passes the end, so the subtraction cannot wrap as at + size could. With 100 bytes and
  // at 90, a request for 12 is refused.
  if (size > r->bytes.size() - r->at) png_error(png, "the file ends too early");
  std::memcpy(data, r->bytes.data() + r->at, size);
  r->at += size;
}

bool ReadHeader(ReadState& r, png_uint_32& w, png_uint_32& h, int& type, int& depth) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, ReadFromBytes);
  // Has to precede png_read_info, so that a header with a longer side fails there, before any
  // pixels are allocated.
  png_set_user_limits(r.png, 100000, 100000);
  png_read_info(r.png, r.info);
  w = png_get_image_width(r.png, r.info);
  h = png_get_image_height(r.png, r.info);
  type = png_get_color_type(r.png, r.info);
  depth = png_get_bit_depth(r.png, r.info);
  return true;
}

bool ReadPalette(ReadState& r, std::vector<uint8_t>& palette) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(r.png, r.info, &colours, &count);
  // All 256 entries exist whatever the file stores: a palette of 16 colours leaves entries 16 to
  // 255 black, and any pixel index can be looked up.
  palette.assign(256 * 3, 0);
  for (int i = 0; i < count && i < 256; ++i) {
    palette[3 * i] = colours[i].red;
    palette[3 * i + 1] = colours[i].green;
    palette[3 * i + 2] = colours[i].blue;
  }
  return true;
}

bool ReadRows(ReadState& r, bool indexed, int type, int depth, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  if (indexed) {
    // Spreads 1, 2 and 4-bit indexes to one byte each, without scaling their values.
    png_set_packing(r.png);
  } else {
    // These conversions bring the remaining kinds of picture to four bytes a pixel, the row size
    // ReadPng allocates.
    if (depth == 16) png_set_strip_16(r.png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(r.png);
    // Pictures without transparency get an opaque fourth byte.
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(r.png);
  // Applies the conversions requested above to the row layout, so it must follow them and precede
  // the reading.
  png_read_update_info(r.png, r.info);
  png_read_image(r.png, rows.data());
  return true;
}

}  // namespace

bool ReadPng(const std::string& file, int64_t maxPixels, PngImage& out, std::string* error) {
  out = PngImage{};
  ReadState r;
  // A picture's file is at most a few bytes a pixel; the pixel limit is checked again below.
  const size_t cap = static_cast<size_t>(maxPixels) * 4 + (16u << 20);
  if (ReadFileCapped(file, cap, r.bytes, error) != ReadFault::kNone) return false;
  // The length is tested first because png_sig_cmp reads eight bytes.
  if (r.bytes.size() < 8 || png_sig_cmp(r.bytes.data(), 0, 8) != 0) {
    SetError(error, file + " is not a PNG picture");
    return false;
  }
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.error, OnError, OnWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.png || !r.info) {
    SetError(error, "Cannot read " + file + ": out of memory");
    return false;
  }
  png_uint_32 w = 0, h = 0;
  int type = 0, depth = 0;
  if (!ReadHeader(r, w, h, type, depth)) {
    SetError(error, file + " is a damaged PNG picture: " + r.error.message);
    return false;
  }
  // Multiplied in 64 bits: 100000 x 100000 is 10,000,000,000, which would wrap in 32.
  if (static_cast<int64_t>(w) * h > maxPixels) {
    SetError(error, file + " is too large: " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels");
    return false;
  }
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (out.indexed && !ReadPalette(r, out.palette)) {
    SetError(error, file + " is a damaged PNG picture: " + r.error.message);
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(w) * (out.indexed ? 1 : 4);
  out.pixels.assign(rowBytes * h, 0);
  // Built here and not in ReadRows, since a jump out of libpng would skip the vector's destructor
  // there. The pointers lead into out.pixels, so libpng decodes straight into the result.
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.pixels.data() + rowBytes * y;
  if (!ReadRows(r, out.indexed, type, depth, rows)) {
    SetError(error, file + " is a damaged PNG picture: " + r.error.message);
    // Drops the rows decoded before the damage, so the caller gets no partial picture.
    out = PngImage{};
    return false;
  }
  return true;
}
