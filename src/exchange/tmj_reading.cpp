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

// Builds the document value by value, stopping at once (not after reading
// the rest) when the nesting or the number of values passes the limits.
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
  bool start_object(std::size_t) override { return Open(json::object()); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // The library's own tag in brackets says nothing to a user.
    std::string text = e.what();
    const size_t tag = text.find("] ");
    why = tag == std::string::npos ? text : text.substr(tag + 2);
    return false;
  }

 private:
  std::vector<json*> open_;   // the containers from the root to the innermost
  std::string key_;
  int64_t values_ = 0;

  bool Count() {
    if (++values_ <= kMaxJsonValues) return true;
    why = "it holds more than " + std::to_string(kMaxJsonValues) + " values";
    return false;
  }
  // Pointers to earlier elements of the innermost array would move as it
  // grows, but none of them is kept: only the path to it is.
  json* Place(json v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& top = *open_.back();
    if (top.is_array()) {
      top.get_ref<json::array_t&>().push_back(std::move(v));
      return &top.get_ref<json::array_t&>().back();
    }
    json& slot = top.get_ref<json::object_t&>()[key_];
    slot = std::move(v);
    return &slot;
  }
  bool Put(json v) {
    if (!Count()) return false;
    Place(std::move(v));
    return true;
  }
  bool Open(json v) {
    if (!Count()) return false;
    if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      why = "it nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    open_.push_back(Place(std::move(v)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
};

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
std::string Text(const json& v, bool words = false) {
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

// Something the XML readers never take for a number, for a value that is none.
std::string NumberText(const json& v) { return v.is_number() ? Text(v) : "?"; }

void Attributes(const json& o, XMLElement* e, std::initializer_list<const char*> skip = {}) {
  for (const auto& [key, v] : o.items()) {
    if (!IsScalar(v) ||
        std::any_of(skip.begin(), skip.end(), [&](const char* s) { return key == s; }))
      continue;
    e->SetAttribute(key.c_str(), Text(v).c_str());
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

// A layer's or chunk's tiles as the XML's text: an array as CSV (anything
// not a tile number kept so that the CSV reader refuses it), a string as is.
std::string DataText(const json* data) {
  if (!data) return "";
  if (!data->is_array()) return Text(*data);
  std::string out;
  out.reserve(data->size() * 4);
  for (const json& v : *data) {
    if (!out.empty()) out += ',';
    out += NumberText(v);
  }
  return out;
}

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

std::string Points(const json& list) {
  std::string out;
  for (const json& p : list) {
    if (!out.empty()) out += ' ';
    out += p.is_object() && Member(p, "x") && Member(p, "y")
               ? NumberText(*Member(p, "x")) + "," + NumberText(*Member(p, "y"))
               : "?";
  }
  return out;
}

void Object(const json& o, XMLElement* parent) {
  XMLElement* e = Child(parent, "object");
  if (!o.is_object()) return;
  Attributes(o, e, {"polyline", "polygon", "ellipse", "point", "text"});
  Properties(o, e);
  for (const char* shape : {"polyline", "polygon"})
    if (const json* p = Member(o, shape); p && p->is_array()) Child(e, shape)->SetAttribute("points", Points(*p).c_str());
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
