/*
 * Loads a map or tileset file as an XML document and reads typed values out of its elements.
 * LoadXml comes first; the attribute and property helpers then work on the elements of that
 * document. IntAttribute is strict and explains a bad value through Failure, while PropertyInt and
 * Numbers take what they can read and set no message.
 */
#include "exchange/tmx_reading.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "exchange/tmj_reading.h"
#include "platform/path_names.h"
#include "platform/safe_files.h"

namespace tmx {

namespace {

// Keeps the closing separator so that Beside can append directly: "maps/a.tmx" gives "maps/". A
// bare file name gives an empty folder.
std::string FolderOf(const std::string& file) {
  size_t slash = file.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

std::string Beside(const std::string& file, const std::string& relative) {
  // A separator at the very start marks an absolute name. Others are joined as they are:
  // "../t.png" beside "maps/a.tmx" becomes "maps/../t.png".
  if (relative.find_first_of(kFolderSeparators) == 0) return relative;
  return FolderOf(file) + relative;
}

bool IntAttribute(const XMLElement* e, const char* name, int fallback, int& out, Failure& f) {
  const char* text = e->Attribute(name);
  if (!text) {
    out = fallback;
    return true;
  }
  // Decimal digits only, in range: the XML reader alone would take "32.5" as
  // 32, "1e3" as 1 and wrap a number too long for an int.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // end == text catches a text without digits. errno reports a number too long for a long, and the
  // INT limits are needed where long is wider than int.
  if (end == text || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
    return f.Fail(std::string("<") + e->Name() + "> has " + name + "=\"" + text +
                  "\", which is no whole number");
  out = static_cast<int>(value);
  return true;
}

std::string TextAttribute(const XMLElement* e, const char* name) {
  const char* t = e->Attribute(name);
  return t ? t : "";
}

std::map<std::string, std::string> Properties(const XMLElement* owner) {
  std::map<std::string, std::string> out;
  const XMLElement* list = owner->FirstChildElement("properties");
  if (!list) return out;
  for (const XMLElement* p = list->FirstChildElement("property"); p;
       p = p->NextSiblingElement("property")) {
    // Tiled writes a text property of several lines as the element's content instead of a value
    // attribute.
    const char* value = p->Attribute("value");
    if (!value) value = p->GetText();
    // When a name occurs twice, the later property wins.
    out[TextAttribute(p, "name")] = value ? value : "";
  }
  return out;
}

// out is written only on success, so a default set by the caller survives a missing or unreadable
// property.
bool PropertyInt(const std::map<std::string, std::string>& props, const std::string& name,
                 int& out) {
  auto it = props.find(name);
  if (it == props.end()) return false;
  std::istringstream in(it->second);
  int v = 0;
  if (!(in >> v)) return false;
  out = v;
  return true;
}

// Reading stops at the first thing that is no int, without an error: "3 4 x 5" gives 3 and 4.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  int v;
  while (in >> v) out.push_back(v);
  return out;
}

// Far above the TMX of the largest map with every side set, yet a huge file
// is refused before it is read whole.
constexpr size_t kMaxXmlBytes = size_t{256} << 20;

bool LoadXml(const std::string& file, XMLDocument& doc, Failure& f) {
  if (IsJsonName(file)) return LoadJsonAsXml(file, doc, f);
  std::vector<uint8_t> bytes;
  std::string why;
  switch (ReadFileCapped(file, kMaxXmlBytes, bytes, &why)) {
    case ReadFault::kNone: break;
    case ReadFault::kMissing: return f.Fail("Cannot read " + file + ": no such file");
    case ReadFault::kTooLarge:
    case ReadFault::kFailed: return f.Fail(why);
  }
  // The length is passed along, so the bytes need no closing zero.
  const tinyxml2::XMLError e =
      doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (e != tinyxml2::XML_SUCCESS) {
    // The extension only chooses the wording of the message; both kinds are parsed alike.
    const bool tileset = file.size() > 4 && (file.compare(file.size() - 4, 4, ".tsx") == 0 ||
                                             file.compare(file.size() - 4, 4, ".TSX") == 0);
    return f.Fail(file + " is not a complete " + (tileset ? "TSX tileset" : "TMX file") + ": " +
                  doc.ErrorName() + " at line " + std::to_string(doc.ErrorLineNum()));
  }
  return true;
}

}  // namespace tmx
