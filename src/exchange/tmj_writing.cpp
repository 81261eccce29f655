/*
 * Turns the text of a TMX map into the files to be written: the map itself and, on request, its
 * first tileset as a file of its own. TiledFiles parses the text, exports the tileset, cuts the
 * map's tileset element down to a reference, and only then serializes the map, so the map's output
 * shows the cut element. For a .tmj name the helpers rebuild the element tree as JSON; for other
 * names tinyxml2 prints it. The map is always the first file returned.
 */
#include "exchange/tmj_writing.h"

#include <tinyxml2.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using nlohmann::json;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// end must be given in lower case, because only the letters of text are lowered: "A.TMJ" matches
// ".tmj", but ".TMJ" as end would match nothing. The size test comes first so that the iterator
// can't start before text.
bool EndsWith(const std::string& text, const char* end) {
  const size_t n = std::strlen(end);
  return text.size() >= n && std::equal(end, end + n, text.end() - static_cast<std::ptrdiff_t>(n),
                                        [](char a, char b) {
                                          return a == std::tolower(static_cast<unsigned char>(b));
                                        });
}

bool IsJsonMap(const std::string& file) { return EndsWith(file, ".tmj"); }

// --- the XML's values as JSON's ------------------------------------------------

// Attributes that are words whatever they look like (a map named "2").
bool IsWord(const char* name) {
  // Without this list a version "1.10" would become the number 1.1, and a map named "2" would lose
  // its quotes.
  static const char* const kWords[] = {"name",    "orientation",  "renderorder", "staggeraxis",
                                       "staggerindex", "backgroundcolor", "color", "version",
                                       "tiledversion", "source", "encoding", "compression",
                                       "draworder", "type", "class", "image"};
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](const char* w) { return std::strcmp(w, name) == 0; });
}

// Tries a whole number, then a real one, and otherwise keeps the text. Each attempt must use up
// the whole string: "12" gives 12, "1.5" stops strtoll at the dot and gives 1.5, "12px" stays
// text, and so does an empty string.
json Number(const char* text) {
  // strtoll reports overflow only through errno and doesn't clear it on success, so an old error
  // would send a good integer on to strtod. A number too large for long long does go there and
  // becomes a double.
  errno = 0;
  char* end = nullptr;
  const long long whole = std::strtoll(text, &end, 10);
  if (*text != '\0' && *end == '\0' && errno == 0) return whole;
  const double real = std::strtod(text, &end);
  if (*text != '\0' && *end == '\0') return real;
  return text;
}

json Attributes(const XMLElement* e, std::initializer_list<const char*> skip = {}) {
  json out = json::object();
  for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
    if (std::any_of(skip.begin(), skip.end(), [&](const char* s) { return std::strcmp(s, a->Name()) == 0; }))
      continue;
    out[a->Name()] = IsWord(a->Name()) ? json(a->Value()) : Number(a->Value());
  }
  // The XML's 1 and 0 become true and false. A flag that is absent stays absent here, so the
  // defaults filled in later still apply.
  for (const char* flag : {"visible", "infinite"})
    if (out.contains(flag) && out[flag].is_number()) out[flag] = out[flag] != 0;
  return out;
}

// Adds a "properties" array to out only if the element has such a list. A property without a type
// is a string, and its value stays text even when it looks like a number.
void Properties(const XMLElement* owner, json& out) {
  const XMLElement* list = owner->FirstChildElement("properties");
  if (!list) return;
  json& props = out["properties"] = json::array();
  for (const XMLElement* p = list->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
    const std::string type = p->Attribute("type") ? p->Attribute("type") : "string";
    const char* value = p->Attribute("value") ? p->Attribute("value") : "";
    json v = value;
    if (type == "int" || type == "float") v = Number(value);
    if (type == "bool") v = std::strcmp(value, "true") == 0;
    props.push_back({{"name", p->Attribute("name") ? p->Attribute("name") : ""}, {"type", type}, {"value", v}});
  }
}

// --- the map's parts -------------------------------------------------------------

json Tileset(const XMLElement* t, std::initializer_list<const char*> skip = {}) {
  json out = Attributes(t, skip);
  Properties(t, out);
  if (const XMLElement* o = t->FirstChildElement("tileoffset")) out["tileoffset"] = Attributes(o);
  if (const XMLElement* image = t->FirstChildElement("image")) {
    const json a = Attributes(image);
    // JSON has no image element here: source, width and height become members of the tileset
    // itself, under these names.
    for (auto [from, to] : {std::pair{"source", "image"}, std::pair{"width", "imagewidth"},
                            std::pair{"height", "imageheight"}})
      if (a.contains(from)) out[to] = a[from];
  }
  return out;
}

// As Tiled writes a layer: drawn, opaque and in place unless it says.
void LayerDefaults(json& l) {
  // emplace leaves a key that is already there, so this must run after Attributes: a layer with
  // opacity 0.5 keeps it.
  l.emplace("opacity", 1);
  l.emplace("visible", true);
  l.emplace("x", 0);
  l.emplace("y", 0);
}

json TileLayer(const XMLElement* e) {
  json out = Attributes(e);
  out["type"] = "tilelayer";
  LayerDefaults(out);
  const XMLElement* data = e->FirstChildElement("data");
  const char* text = data && data->GetText() ? data->GetText() : "";
  const char* encoding = data && data->Attribute("encoding") ? data->Attribute("encoding") : "";
  if (std::strcmp(encoding, "csv") == 0) {
    json& tiles = out["data"] = json::array();
    // Reads one number a turn. Where none can start, as at a comma or a trailing line break,
    // strtoull leaves end at c and the loop steps over one character: "1,2" gives 1, skips the
    // comma, gives 2. Without that step it would never end.
    for (const char* c = text; *c != '\0';) {
      char* end = nullptr;
      const unsigned long long gid = std::strtoull(c, &end, 10);
      if (end == c) {
        ++c;
        continue;
      }
      tiles.push_back(gid);
      c = end;
    }
  } else {
    // Any other encoding passes through as the element's text, undecoded, with the names a reader
    // needs to unpack it.
    out["data"] = text;
    out["encoding"] = encoding;
    if (const char* compression = data ? data->Attribute("compression") : nullptr)
      out["compression"] = compression;
  }
  return out;
}

// Commas become spaces, so the text is a plain run of numbers taken in pairs: "0,0 16,8.5" gives x
// 0, y 0 and x 16, y 8.5. Null or empty text gives an empty array, and a last x without a partner
// gets y 0.
json Points(const char* text) {
  json out = json::array();
  std::string t = text ? text : "";
  std::replace(t.begin(), t.end(), ',', ' ');
  const char* c = t.c_str();
  for (;;) {
    char* end = nullptr;
    const double x = std::strtod(c, &end);
    if (end == c) break;
    const double y = std::strtod(end, &end);
    // Whole numbers stay whole, as the XML has them.
    json p = json::object();
    p["x"] = x == static_cast<double>(static_cast<long long>(x)) ? json(static_cast<long long>(x)) : json(x);
    p["y"] = y == static_cast<double>(static_cast<long long>(y)) ? json(static_cast<long long>(y)) : json(y);
    out.push_back(p);
    c = end;
  }
  return out;
}

json ObjectLayer(const XMLElement* e) {
  json out = Attributes(e);
  out["type"] = "objectgroup";
  out.emplace("draworder", "topdown");
  LayerDefaults(out);
  json& objects = out["objects"] = json::array();
  for (const XMLElement* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
    json object = Attributes(o);
    for (const char* shape : {"polyline", "polygon"})
      if (const XMLElement* s = o->FirstChildElement(shape)) object[shape] = Points(s->Attribute("points"));
    // Fills in only what the element didn't state, as an existing key wins over emplace.
    for (auto [key, value] : {std::pair<const char*, json>{"name", ""}, {"type", ""}, {"rotation", 0},
                              {"visible", true}, {"width", 0}, {"height", 0}})
      object.emplace(key, value);
    Properties(o, object);
    objects.push_back(std::move(object));
  }
  return out;
}

json Map(const XMLElement* m) {
  json out = Attributes(m);
  out["type"] = "map";
  Properties(m, out);
  // Both arrays exist even when the map has no such elements; DumpMap walks "layers". The first
  // reference survives the second insertion because the library's default object is a std::map,
  // whose nodes don't move.
  json& tilesets = out["tilesets"] = json::array();
  json& layers = out["layers"] = json::array();
  // Tile and object layers share one array in document order, which is their drawing order.
  for (const XMLElement* e = m->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string kind = e->Name();
    if (kind == "tileset") tilesets.push_back(Tileset(e));
    if (kind == "layer") layers.push_back(TileLayer(e));
    if (kind == "objectgroup") layers.push_back(ObjectLayer(e));
  }
  return out;
}

// Bytes that aren't valid UTF-8 are replaced; the default handler would throw on them.
std::string Dump(const json& j) { return j.dump(1, ' ', false, json::error_handler_t::replace) + "\n"; }

// As Tiled lays a map out: indented, but each layer's tile numbers on one
// line (a control character no name of ours holds marks where).
std::string DumpMap(json j) {
  std::vector<std::string> rows;
  for (json& l : j["layers"])
    if (l.contains("data") && l["data"].is_array()) {
      // The row is printed compactly and its place taken by a short string, such as the control
      // character followed by 0 for the first tile layer. j is a copy, so the caller's value keeps
      // its tiles.
      rows.push_back(l["data"].dump());
      l["data"] = "\x01" + std::to_string(rows.size() - 1);
    }
  std::string text = Dump(j);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string mark = "\"\\u0001" + std::to_string(i) + "\"";
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), rows[i]);
  }
  return text;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The ending follows the map's format: "a.tmx" gives "a.tsx" and "a.TMJ" gives "a.tsj". A name
// with another ending keeps it and gets .tsx added.
std::string TilesetFileBeside(const std::string& mapFile) {
  std::string base = mapFile;
  if (EndsWith(base, ".tmx") || EndsWith(base, ".tmj")) base.resize(base.size() - 4);
  return base + (IsJsonMap(mapFile) ? ".tsj" : ".tsx");
}

std::vector<TiledFile> TiledFiles(const std::string& tmxText, const std::string& mapFile,
                                  bool ownTileset) {
  // With nothing to split off or convert, the text goes out byte for byte, without a parse and
  // reprint.
  if (!ownTileset && !IsJsonMap(mapFile)) return {{mapFile, tmxText}};
  XMLDocument doc;
  doc.Parse(tmxText.c_str(), tmxText.size());
  XMLElement* m = doc.FirstChildElement("map");
  if (!m) return {{mapFile, tmxText}};
  std::vector<TiledFile> files = {{mapFile, ""}};
  if (XMLElement* t = ownTileset ? m->FirstChildElement("tileset") : nullptr) {
    const std::string tilesetFile = TilesetFileBeside(mapFile);
    if (IsJsonMap(mapFile)) {
      // firstgid is the map's numbering, not the tileset's, so it stays out of the shared file and
      // is set again on the map's reference.
      json tileset = Tileset(t, {"firstgid"});
      tileset["type"] = "tileset";
      tileset["version"] = m->Attribute("version") ? m->Attribute("version") : "";
      files.push_back({tilesetFile, Dump(tileset)});
    } else {
      XMLDocument own;
      own.InsertEndChild(own.NewDeclaration());
      // A tinyxml2 node belongs to the document that made it, so the clone is made in own before
      // being inserted there.
      XMLElement* copy = t->DeepClone(&own)->ToElement();
      copy->DeleteAttribute("firstgid");
      copy->SetAttribute("version", m->Attribute("version"));
      own.InsertEndChild(copy);
      tinyxml2::XMLPrinter p;
      own.Print(&p);
      files.push_back({tilesetFile, p.CStr()});
    }
    // The map keeps only where its tiles start and the file that has them.
    t->DeleteChildren();
    while (t->FirstAttribute()) t->DeleteAttribute(t->FirstAttribute()->Name());
    t->SetAttribute("firstgid", 1);
    t->SetAttribute("source", BaseName(tilesetFile).c_str());
  }
  if (IsJsonMap(mapFile)) {
    files[0].text = DumpMap(Map(m));
  } else {
    tinyxml2::XMLPrinter p;
    doc.Print(&p);
    files[0].text = p.CStr();
  }
  return files;
}
