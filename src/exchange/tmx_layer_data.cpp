/*
 * Turns a tile layer's data element into blocks of tile numbers. ReadLayerTiles checks the
 * encoding and compression names, then passes the whole element or each chunk in turn to
 * ReadEncoded. Base64 text goes through DecodeBase64 and, when compressed, Inflate or Unzstd
 * before its bytes are joined into numbers. The blocks draw on one allowance of cells, so a later
 * chunk may hold only what the earlier ones left. The first failure sets the message and ends the
 * reading, and blocks pushed before it stay in the caller's vector.
 */
#include "exchange/tmx_layer_data.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>

namespace tmx {

namespace {

// Decimal digits only: a tile number is never negative, and flip bits make
// it at most 32 bits wide.
bool ParseGid(const char* text, uint32_t& out) {
  // The range test after each digit keeps v within 32 bits before the next multiplication, so the
  // 64-bit sum cannot wrap: 4294967295 passes, 4294967296 fails at its last digit. out is written
  // only on success.
  uint64_t v = 0;
  if (*text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(*c - '0');
    if (v > 0xFFFFFFFFu) return false;
  }
  out = static_cast<uint32_t>(v);
  return true;
}

// The result is false, as Fail's is, so that a caller can return it directly.
bool TooManyTiles(size_t cells, Failure& f) {
  return f.Fail("the tile layer holds more than " + std::to_string(cells) + " tiles");
}

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // count is the number of low bits not yet written out; older bits may shift off the top
  // unharmed. "TW" gives 19 and 22, so bits is 1238 and count 12: the byte is 1238 >> 4 = 77, and
  // 4 bits wait for the next character.
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    // Padding and line breaks carry no bits. Bits left at the end that do not fill a byte are
    // dropped.
    if (c == '=' || std::isspace(static_cast<unsigned char>(c))) continue;
    int v = value(c);
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return true;
}

// zlib or gzip data (inflate tells them apart by their headers), at most
// limit bytes of it: more is refused unread.
bool Inflate(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out) {
  // The extra byte tells a full result from an overlong one: with 100 cells left the limit is 400,
  // and data that reaches byte 401 is refused. It also keeps the buffer from being empty when the
  // limit is 0.
  out.assign(limit + 1, 0);
  z_stream z{};
  // 15 allows the largest window, and adding 32 turns on the detection of zlib and gzip headers.
  if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // The whole input and output are at hand, so one call must reach the end of the stream. Another
  // result means data that is cut short, damaged or too long for the buffer.
  const int result = inflate(&z, Z_FINISH);
  const size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  out.resize(produced);
  return result == Z_STREAM_END && produced <= limit;
}

// zstd data (one frame or several), at most limit bytes of it: decoding
// stops as soon as there would be more.
bool Unzstd(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out) {
  out.assign(limit + 1, 0);
  ZSTD_DCtx* z = ZSTD_createDCtx();
  if (!z) return false;
  // A frame names the window it needs: a layer's few kilobytes need no more
  // than 8 MiB, and a claim of more is refused before it is allocated.
  ZSTD_DCtx_setParameter(z, ZSTD_d_windowLogMax, 23);
  ZSTD_inBuffer src{in.data(), in.size(), 0};
  ZSTD_outBuffer dst{out.data(), out.size(), 0};
  bool ok = !in.empty();
  // left is 0 only once a frame is complete; starting at 1 makes the loop and the final test treat
  // the data as unfinished until the decoder says otherwise.
  size_t left = 1;
  while (ok && (src.pos < src.size || left != 0)) {
    const size_t before = src.pos + dst.pos;
    left = ZSTD_decompressStream(z, &dst, &src);
    // A call that moves neither position means the input ended inside a frame or the output is
    // full. Without this test the loop would not end on truncated data.
    ok = !ZSTD_isError(left) && dst.pos <= limit && src.pos + dst.pos != before;
  }
  ZSTD_freeDCtx(z);
  out.resize(dst.pos);
  return ok && left == 0;
}

// The tile ids of one data element or chunk, in its encoding.
bool ReadEncoded(const XMLElement* data, const std::string& encoding,
                 const std::string& compression, size_t cells, std::vector<uint32_t>& gids,
                 Failure& f) {
  const char* text = data->GetText();
  if (encoding == "csv") {
    // Commas become blanks, so line breaks and spaces between the numbers do not matter. The count
    // is compared with the block's size later, in ReadLayerTiles.
    std::string t = text ? text : "";
    std::replace(t.begin(), t.end(), ',', ' ');
    std::istringstream in(t);
    std::string token;
    uint32_t v = 0;
    while (in >> token) {
      if (!ParseGid(token.c_str(), v))
        return f.Fail("the tile layer's CSV data holds something other than tile numbers: " +
                      token.substr(0, 20));
      if (gids.size() == cells) return TooManyTiles(cells, f);
      gids.push_back(v);
    }
  } else if (encoding == "base64") {
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(text ? text : "", bytes))
      return f.Fail("the tile layer's base64 data is damaged");
    if (!compression.empty()) {
      std::vector<uint8_t> packed;
      packed.swap(bytes);
      // Four bytes per tile number. gids never grows past cells, so the subtraction cannot wrap.
      const size_t room = 4 * (cells - gids.size());
      // ReadLayerTiles has let through only zlib, gzip and zstd, so what is not zstd here is for
      // Inflate.
      if (!(compression == "zstd" ? Unzstd(packed, room, bytes) : Inflate(packed, room, bytes)))
        return f.Fail("the tile layer's " + compression + " data is damaged or holds more than " +
                      std::to_string(cells) + " tiles");
    }
    if (bytes.size() % 4 != 0) return f.Fail("the tile layer's base64 data is damaged");
    if (bytes.size() / 4 > cells - gids.size()) return TooManyTiles(cells, f);
    // The numbers are little-endian: bytes 1, 1, 0, 0 make 257. The top byte is widened to
    // unsigned first, because flip bits there would otherwise be shifted into the sign of an int.
    for (size_t i = 0; i < bytes.size(); i += 4)
      gids.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                     (static_cast<uint32_t>(bytes[i + 3]) << 24));
  } else if (encoding.empty()) {
    for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
      uint32_t v = 0;   // a tile without a gid is an empty cell
      const char* gid = t->Attribute("gid");
      if (gid && !ParseGid(gid, v))
        return f.Fail(std::string("the tile layer holds gid=\"") + gid + "\", which is no tile number");
      if (gids.size() == cells) return TooManyTiles(cells, f);
      gids.push_back(v);
    }
  } else {
    return f.Fail("layer encoding \"" + encoding + "\" is not supported");
  }
  return true;
}

}  // namespace

bool ReadLayerTiles(const XMLElement* layer, int width, int height, size_t cells,
                    std::vector<TileBlock>& blocks, Failure& f) {
  const XMLElement* data = layer->FirstChildElement("data");
  if (!data) return f.Fail("the tile layer has no data");
  // A missing attribute reads as an empty text: no encoding means tile elements, no compression
  // means plain data.
  const std::string encoding = TextAttribute(data, "encoding");
  const std::string compression = TextAttribute(data, "compression");
  const bool packed = compression == "zlib" || compression == "gzip" || compression == "zstd";
  if (!compression.empty() && !packed)
    return f.Fail("compressed layer data (" + compression +
                  ") is not supported: save the map with the CSV, base64, zlib, gzip or zstd "
                  "layer format");
  // ReadEncoded looks at the compression only for base64, so without this test the attribute would
  // be ignored for CSV or tile elements.
  if (packed && encoding != "base64")
    return f.Fail(compression + " layer data must be base64-encoded");
  // All the blocks of a layer share the cells' allowance.
  size_t used = 0;
  // Reads one element into b and adds it to blocks. The count must match exactly, so a 16 x 16
  // chunk needs 256 numbers, and used grows only after that check.
  auto read = [&](const XMLElement* e, TileBlock b) {
    std::vector<uint32_t> gids;
    if (!ReadEncoded(e, encoding, compression, cells - used, gids, f)) return false;
    if (gids.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height))
      return f.Fail("the tile layer holds " + std::to_string(gids.size()) + " tiles for " +
                    std::to_string(int64_t{b.width} * b.height) + " cells");
    used += gids.size();
    b.gids = std::move(gids);
    blocks.push_back(std::move(b));
    return true;
  };
  if (!data->FirstChildElement("chunk")) return read(data, TileBlock{0, 0, width, height, {}});
  for (const XMLElement* c = data->FirstChildElement("chunk"); c; c = c->NextSiblingElement("chunk")) {
    TileBlock b;
    // A missing width or height becomes 0 and is refused by the range test below.
    if (!IntAttribute(c, "x", 0, b.x, f) || !IntAttribute(c, "y", 0, b.y, f) ||
        !IntAttribute(c, "width", 0, b.width, f) || !IntAttribute(c, "height", 0, b.height, f))
      return false;
    // Chunks lie where a map file's cells could be: far away they cannot.
    constexpr int kFar = 1 << 20;
    // These bounds also keep sums such as x + width within 2097152, far inside an int.
    if (b.width < 1 || b.height < 1 || b.width > kFar || b.height > kFar || b.x < -kFar ||
        b.x > kFar || b.y < -kFar || b.y > kFar)
      return f.Fail("a chunk of " + std::to_string(b.width) + " x " + std::to_string(b.height) +
                    " cells at " + std::to_string(b.x) + ", " + std::to_string(b.y) +
                    " is not supported");
    // The declared size alone can refuse a chunk, before its data is decoded.
    if (static_cast<size_t>(b.width) * static_cast<size_t>(b.height) > cells - used)
      return TooManyTiles(cells, f);
    if (!read(c, b)) return false;
  }
  return true;
}

}  // namespace tmx
