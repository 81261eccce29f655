#include "exchange/tmj_reading.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/safe_files.h"

namespace tmx {

namespace {

using nlohmann::json;

// As the XML reader's cap: a huge file is refused before it is read whole.
constexpr size_t kMaxJsonBytes = size_t{256} << 20;

std::string Text(const json& v, bool words = false);

// Builds the document value by value, stopping at once (not after reading
// the rest) when the nesting or the number of values passes the limits. The
// tile numbers of a layer and the points of a polyline, the bulk of a map,
// go straight into the text the XML has for them (a JSON string here), never
// into values of their own.
class Builder final : public nlohmann::json_sax<json> {
 public:
  json root;
  std::string why;

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Put(v); }
  bool number_unsigned(number_unsigned_t v) override { return Put(v); }
  bool number_float(number_float_t v, const string_t&) override { return Put(v); }
  bool string(string_t& v) override { return Put(std::move(v)); }
  bool binary(binary_t&) override { return false; }   // text never holds any
  bool start_object(std::size_t) override;
  bool start_array(std::size_t) override;
  bool key(string_t& k) override;
  bool end_object() override;
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // The library's own tag in brackets says nothing to a user.
    std::string text = e.what();
    const size_t tag = text.find("] ");
    why = tag == std::string::npos ? text : text.substr(tag + 2);
    return false;
  }

 private:
  // An array or object of values; a layer's tiles or a polyline's points
  // (their text); one point (its x and y, into the polyline's text).
  enum Kind { kObject, kArray, kTiles, kPoints, kPoint };
  struct Frame {
    json* value;
    Kind kind;
    int64_t limit = 0, count = 0;
    int member = 0;   // of a point: 1 x, 2 y, 0 another
    std::string x = "?", y = "?";
  };
  std::vector<Frame> open_;   // from the root to the innermost
  std::string key_;
  int64_t values_ = 0, many_ = 0, points_ = 0;

  bool Refuse(const std::string& reason) {
    why = "it " + reason;
    return false;
  }
  bool Counted() {
    return ++values_ <= kMaxJsonValues ||
           Refuse("holds more than " + std::to_string(kMaxJsonValues) + " values");
  }
  // One more element of the innermost array, within its limit.
  bool Fits() {
    if (open_.empty() || open_.back().kind != kArray) return true;
    Frame& top = open_.back();
    return ++top.count <= top.limit ||
           Refuse("has an array of more than " + std::to_string(top.limit) + " values");
  }
  // Pointers to earlier elements of the innermost array would move as it
  // grows, but none of them is kept: only the path to it is.
  json* Place(json v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& top = *open_.back().value;
    if (top.is_array()) {
      top.get_ref<json::array_t&>().push_back(std::move(v));
      return &top.get_ref<json::array_t&>().back();
    }
    json& slot = top.get_ref<json::object_t&>()[key_];
    slot = std::move(v);
    return &slot;
  }
  std::string& TextOf(const Frame& f) { return f.value->get_ref<std::string&>(); }
  bool Point(const std::string& text) {
    if (++points_ > kMaxTmxPoints)
      return Refuse("holds more than " + std::to_string(kMaxTmxPoints) + " polyline points");
    std::string& all = TextOf(open_.back());
    if (!all.empty()) all += ' ';
    all += text;
    return true;
  }
  // A number in a layer's tiles or a point, as its text; anything else as
  // text no XML reader takes for a number.
  bool Put(json v) {
    const Kind kind = open_.empty() ? kObject : open_.back().kind;
    if (kind == kTiles || kind == kPoint || kind == kPoints) return PutText(v.is_number() ? Text(v) : "?");
    if (!Fits() || !Counted()) return false;
    Place(std::move(v));
    return true;
  }
  bool PutText(const std::string& text) {
    const Kind kind = open_.back().kind;
    if (kind == kTiles) {
      Frame& top = open_.back();
      if (++top.count > top.limit)
        return Refuse("has a tile layer of more than " + std::to_string(top.limit) + " tiles");
      std::string& all = TextOf(top);
      if (!all.empty()) all += ',';
      all += text;
      return true;
    }
    if (kind == kPoint) {
      Frame& top = open_.back();
      if (top.member != 0) (top.member == 1 ? top.x : top.y) = text;
      return true;
    }
    return Point("?");
  }
  // Whether a container may open in the innermost one.
  bool MayNest(bool array) {
    if (open_.size() >= static_cast<size_t>(kMaxJsonDepth))
      return Refuse("nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    const Kind kind = open_.empty() ? kObject : open_.back().kind;
    if (kind == kTiles || kind == kPoint || (kind == kPoints && array))
      return Refuse("has a tile layer or a polyline holding more than numbers");
    return Fits() && (kind == kPoints || Counted());
  }
};

bool Builder::key(string_t& k) {
  Frame& top = open_.back();
  if (top.kind == kPoint) {
    top.member = k == "x" ? 1 : k == "y" ? 2 : 0;
    return true;
  }
  if (++top.count > kMaxJsonMembers)
    return Refuse("has an object of more than " + std::to_string(kMaxJsonMembers) + " members");
  key_ = std::move(k);
  return true;
}

bool Builder::start_object(std::size_t) {
  if (!MayNest(false)) return false;
  if (!open_.empty() && open_.back().kind == kPoints) {
    open_.push_back({open_.back().value, kPoint});
    return true;
  }
  // The objects of all object layers together, as the TMX reader counts them.
  if (!open_.empty() && open_.back().limit == kMaxTmxObjects && ++many_ > kMaxTmxObjects)
    return Refuse("holds more than " + std::to_string(kMaxTmxObjects) + " objects");
  open_.push_back({Place(json::object()), kObject});
  return true;
}

bool Builder::end_object() {
  if (open_.back().kind != kPoint) {
    open_.pop_back();
    return true;
  }
  std::string point = std::move(open_.back().x);
  point += ',';
  point += open_.back().y;
  open_.pop_back();
  return Point(point);
}

bool Builder::start_array(std::size_t) {
  if (!MayNest(true)) return false;
  const std::string key = !open_.empty() && open_.back().kind == kObject ? key_ : "";
  if (key == "data") {
    open_.push_back({Place(json::string_t()), kTiles, kMaxJsonLayerTiles});
  } else if (key == "polyline" || key == "polygon") {
    open_.push_back({Place(json::string_t()), kPoints});
  } else {
    // Lists of things a map may have many of; any other is short.
    const bool many = key == "objects" || key == "tiles" || key == "wangtiles" || key == "chunks";
    open_.push_back({Place(json::array()), kArray, many ? kMaxTmxObjects : kMaxJsonMembers});
  }
  return true;
}

// --- values as the XML has them ---------------------------------------------

const json* Member(const json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

const json& Items(const json& o, const char* key) {
  static const json none = json::array();
  const json* m = Member(o, key);
  return m && m->is_array() ? *m : none;
}

bool IsScalar(const json& v) { return v.is_boolean() || v.is_number() || v.is_string(); }

// As an attribute's text: true and false as Tiled's XML writes them (1, 0);
// numbers in full; anything else (null, arrays, objects) empty.
std::string Text(const json& v, bool words) {
  if (v.is_boolean()) return v.get<bool>() ? (words ? "true" : "1") : (words ? "false" : "0");
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_float()) {
    // The shortest text that reads back as the same number.
    char t[32];
    std::snprintf(t, sizeof t, "%.15g", v.get<double>());
    if (std::strtod(t, nullptr) != v.get<double>()) std::snprintf(t, sizeof t, "%.17g", v.get<double>());
    return t;
  }
  if (v.is_string()) return v.get_ref<const std::string&>();
  return "";
}

void Attributes(const json& o, XMLElement* e, std::initializer_list<const char*> skip = {}) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    const std::string& key = it.key();
    if (!IsScalar(*it) ||
        std::any_of(skip.begin(), skip.end(), [&](const char* s) { return key == s; }))
      continue;
    e->SetAttribute(key.c_str(), Text(*it).c_str());
  }
}

XMLElement* Child(XMLElement* parent, const char* name) { return parent->InsertNewChildElement(name); }

// Tiled's list of properties, or the older object of names and values.
void Properties(const json& o, XMLElement* e) {
  const json* list = Member(o, "properties");
  if (!list || (!list->is_array() && !list->is_object()) || list->empty()) return;
  XMLElement* out = Child(e, "properties");
  if (list->is_object()) {
    for (const auto& [name, v] : list->items()) {
      XMLElement* p = Child(out, "property");
      p->SetAttribute("name", name.c_str());
      p->SetAttribute("value", Text(v, true).c_str());
    }
    return;
  }
  for (const json& q : *list) {
    XMLElement* p = Child(out, "property");
    if (!q.is_object()) continue;
    Attributes(q, p, {"value"});
    // A class property's members stay out: no property of ours is one.
    if (const json* v = Member(q, "value"); v && IsScalar(*v)) p->SetAttribute("value", Text(*v, true).c_str());
  }
}

void Image(const json& o, const char* source, XMLElement* parent) {
  const json* file = Member(o, source);
  if (!file || !file->is_string()) return;
  XMLElement* image = Child(parent, "image");
  image->SetAttribute("source", Text(*file).c_str());
  for (auto [from, to] : {std::pair{"imagewidth", "width"}, std::pair{"imageheight", "height"},
                          std::pair{"transparentcolor", "trans"}})
    if (const json* v = Member(o, from); v && IsScalar(*v)) image->SetAttribute(to, Text(*v).c_str());
}

// --- tilesets ----------------------------------------------------------------

void Tileset(const json& t, XMLElement* e) {
  Attributes(t, e, {"image", "imagewidth", "imageheight", "transparentcolor", "type"});
  Properties(t, e);
  if (const json* o = Member(t, "tileoffset"); o && o->is_object()) Attributes(*o, Child(e, "tileoffset"));
  Image(t, "image", e);
  for (const json& tile : Items(t, "tiles")) {
    if (!tile.is_object()) continue;
    XMLElement* x = Child(e, "tile");
    Attributes(tile, x, {"image", "imagewidth", "imageheight", "type"});
    Properties(tile, x);
    Image(tile, "image", x);
    const json& frames = Items(tile, "animation");
    if (frames.empty()) continue;
    XMLElement* animation = Child(x, "animation");
    for (const json& frame : frames)
      if (frame.is_object()) Attributes(frame, Child(animation, "frame"));
  }
}

// --- layers ------------------------------------------------------------------

// A layer's or chunk's tiles as the XML's text: the builder made an array
// of them CSV already.
std::string DataText(const json* data) { return data ? Text(*data) : ""; }

void TileData(const json& l, XMLElement* layer) {
  const json* data = Member(l, "data");
  const json& chunks = Items(l, "chunks");
  if (!data && chunks.empty()) return;
  XMLElement* d = Child(layer, "data");
  const json* encoding = Member(l, "encoding");
  d->SetAttribute("encoding", encoding ? Text(*encoding).c_str() : "csv");
  if (const json* c = Member(l, "compression"); c && !Text(*c).empty())
    d->SetAttribute("compression", Text(*c).c_str());
  for (const json& chunk : chunks) {
    if (!chunk.is_object()) continue;
    XMLElement* x = Child(d, "chunk");
    Attributes(chunk, x, {"data"});
    x->SetText(DataText(Member(chunk, "data")).c_str());
  }
  if (chunks.empty()) d->SetText(DataText(data).c_str());
}

void Object(const json& o, XMLElement* parent) {
  XMLElement* e = Child(parent, "object");
  if (!o.is_object()) return;
  Attributes(o, e, {"polyline", "polygon", "ellipse", "point", "text"});
  Properties(o, e);
  for (const char* shape : {"polyline", "polygon"})
    if (const json* p = Member(o, shape); p && p->is_string()) Child(e, shape)->SetAttribute("points", Text(*p).c_str());
  for (const char* mark : {"ellipse", "point"})
    if (const json* m = Member(o, mark); m && m->is_boolean() && m->get<bool>()) Child(e, mark);
  if (const json* t = Member(o, "text"); t && t->is_object()) {
    XMLElement* text = Child(e, "text");
    Attributes(*t, text, {"text"});
    if (const json* words = Member(*t, "text")) text->SetText(Text(*words).c_str());
  }
}

void Layers(const json& owner, XMLElement* parent) {
  for (const json& l : Items(owner, "layers")) {
    const json* type = Member(l, "type");
    const std::string kind = type ? Text(*type) : "";
    const char* name = kind == "tilelayer"     ? "layer"
                       : kind == "objectgroup" ? "objectgroup"
                       : kind == "imagelayer"  ? "imagelayer"
                       : kind == "group"       ? "group"
                                               : "unknown";
    XMLElement* e = Child(parent, name);
    if (!l.is_object()) continue;
    Attributes(l, e, {"type", "data", "encoding", "compression", "image"});
    Properties(l, e);
    if (kind == "tilelayer") TileData(l, e);
    if (kind == "imagelayer") Image(l, "image", e);
    if (kind == "group") Layers(l, e);
    if (kind == "objectgroup")
      for (const json& o : Items(l, "objects")) Object(o, e);
  }
}

void Map(const json& m, XMLElement* e) {
  Attributes(m, e, {"type"});
  Properties(m, e);
  for (const json& t : Items(m, "tilesets"))
    if (t.is_object()) Tileset(t, Child(e, "tileset"));
  Layers(m, e);
}

bool EndsWith(const std::string& text, const char* end) {
  const std::string e = end;
  if (text.size() < e.size()) return false;
  return std::equal(e.rbegin(), e.rend(), text.rbegin(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

bool IsJsonName(const std::string& file) {
  return EndsWith(file, ".tmj") || EndsWith(file, ".tsj") || EndsWith(file, ".json");
}

bool JsonAsXml(const std::string& name, const uint8_t* bytes, size_t size, XMLDocument& doc,
               Failure& f) {
  Builder b;
  const bool parsed = json::sax_parse(bytes, bytes + size, &b, json::input_format_t::json, true);
  const std::string what = EndsWith(name, ".tsj") ? "JSON tileset" : "JSON map";
  if (!parsed) {
    const bool limit = b.why.rfind("it ", 0) == 0;
    return f.Fail(name + (limit ? " is not read as a " + what + ": " : " is not a complete " + what + ": ") +
                  (b.why.empty() ? "not JSON" : b.why));
  }
  doc.Clear();
  // What kind of document: Tiled writes "type", older versions only for maps.
  const json* type = Member(b.root, "type");
  const std::string kind = type                      ? Text(*type)
                           : Member(b.root, "layers") ? "map"
                           : EndsWith(name, ".tsj")   ? "tileset"
                                                      : "";
  if (kind == "map") Map(b.root, doc.InsertEndChild(doc.NewElement("map"))->ToElement());
  if (kind == "tileset") Tileset(b.root, doc.InsertEndChild(doc.NewElement("tileset"))->ToElement());
  return true;
}

bool LoadJsonAsXml(const std::string& file, XMLDocument& doc, Failure& f) {
  std::vector<uint8_t> bytes;
  std::string why;
  switch (ReadFileCapped(file, kMaxJsonBytes, bytes, &why)) {
    case ReadFault::kNone: break;
    case ReadFault::kMissing: return f.Fail("Cannot read " + file + ": no such file");
    case ReadFault::kTooLarge:
    case ReadFault::kFailed: return f.Fail(why);
  }
  return JsonAsXml(file, bytes.data(), bytes.size(), doc, f);
}

}  // namespace tmx
