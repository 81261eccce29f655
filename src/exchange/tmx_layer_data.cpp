#include "exchange/tmx_layer_data.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

namespace tmx {

namespace {

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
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
  out.assign(limit + 1, 0);
  z_stream z{};
  if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  const size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  out.resize(produced);
  return result == Z_STREAM_END && produced <= limit;
}

}  // namespace

bool ReadGids(const XMLElement* layer, size_t cells, std::vector<uint32_t>& gids, Failure& f) {
  const XMLElement* data = layer->FirstChildElement("data");
  if (!data) return f.Fail("the tile layer has no data");
  if (data->FirstChildElement("chunk")) return f.Fail("layer data in chunks is not supported");
  const std::string encoding = TextAttribute(data, "encoding");
  const std::string compression = TextAttribute(data, "compression");
  const bool zipped = compression == "zlib" || compression == "gzip";
  if (!compression.empty() && !zipped)
    return f.Fail("compressed layer data (" + compression +
                  ") is not supported: save the map with the CSV, base64, zlib or gzip layer format");
  if (zipped && encoding != "base64")
    return f.Fail(compression + " layer data must be base64-encoded");
  const char* text = data->GetText();
  if (encoding == "csv") {
    std::string t = text ? text : "";
    std::replace(t.begin(), t.end(), ',', ' ');
    std::istringstream in(t);
    unsigned long long v;
    while (in >> v) gids.push_back(static_cast<uint32_t>(v));
    if (!in.eof()) return f.Fail("the tile layer's CSV data holds something other than numbers");
  } else if (encoding == "base64") {
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(text ? text : "", bytes))
      return f.Fail("the tile layer's base64 data is damaged");
    if (zipped) {
      std::vector<uint8_t> packed;
      packed.swap(bytes);
      if (!Inflate(packed, 4 * cells, bytes))
        return f.Fail("the tile layer's " + compression + " data is damaged or holds more than " +
                      std::to_string(cells) + " tiles");
    }
    if (bytes.size() % 4 != 0) return f.Fail("the tile layer's base64 data is damaged");
    for (size_t i = 0; i < bytes.size(); i += 4)
      gids.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                     (static_cast<uint32_t>(bytes[i + 3]) << 24));
  } else if (encoding.empty()) {
    for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
      unsigned v = 0;
      t->QueryUnsignedAttribute("gid", &v);
      gids.push_back(v);
    }
  } else {
    return f.Fail("layer encoding \"" + encoding + "\" is not supported");
  }
  return true;
}

}  // namespace tmx
