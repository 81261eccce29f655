/*
 * Lists in plain sentences what a map element holds that the import leaves out. ListLosses counts
 * the map's own properties that are not ours, then Walk goes through the layers in file order and
 * down into visible groups, leaving the details to LayerLooks and ObjectLayer. The XML is only
 * read, and lines are appended after those already in the caller's list.
 */
#include "exchange/tmx_losses.h"

#include <set>

#include "exchange/tmx_export.h"
#include "exchange/tmx_rules.h"
#include "model/header_settings.h"

namespace tmx {

// The callers here test for zero first, so that no line says "0 objects".
std::string Things(int n, const std::string& one) {
  if (n == 1) return "1 " + one;
  const bool y = !one.empty() && one.back() == 'y';
  return std::to_string(n) + " " + (y ? one.substr(0, one.size() - 1) + "ies" : one + "s");
}

namespace {

std::string Quoted(const XMLElement* e) { return "\"" + TextAttribute(e, "name") + "\""; }

int CountProperties(const XMLElement* owner) {
  int n = 0;
  if (const XMLElement* p = owner->FirstChildElement("properties"))
    for (const XMLElement* q = p->FirstChildElement("property"); q; q = q->NextSiblingElement("property"))
      ++n;
  return n;
}


// The match is exact, letter case included: a layer named "road1" is not a side layer, and its
// objects are listed as lost.
bool IsSideLayer(const std::string& name) {
  for (const SideLayer& l : kSideLayers)
    if (name == l.name) return true;
  return false;
}

// Opacity, tint and properties of a layer or group: Tiled shows the first
// two, a map file has no place for any.
void LayerLooks(const XMLElement* e, const std::string& what, std::vector<std::string>& losses) {
  // A missing opacity counts as 1. The number serves the test alone; the line quotes the attribute
  // as the file writes it.
  if (e->DoubleAttribute("opacity", 1.0) != 1.0)
    losses.push_back("the opacity " + TextAttribute(e, "opacity") + " of " + what + " not imported");
  if (e->Attribute("tintcolor"))
    losses.push_back("the tint " + TextAttribute(e, "tintcolor") + " of " + what + " not imported");
  if (const int n = CountProperties(e); n > 0)
    losses.push_back(Things(n, "property") + " of " + what + " not imported");
}

// An object is counted once: as a lost object, or, when its shape is used, by its properties
// alone. In a layer Road1 with a text and a polyline of two properties, the lines name 1 object
// and 2 properties. In a layer of another name each object is lost whole, and its properties are
// not counted apart.
void ObjectLayer(const XMLElement* g, std::vector<std::string>& losses) {
  const std::string what = "layer " + Quoted(g);
  const bool sides = IsSideLayer(TextAttribute(g, "name"));
  int objects = 0, properties = 0;
  for (const XMLElement* o = g->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
    // Roads and rivers come from polylines, polygons and rectangles; ellipses,
    // points and texts are left out.
    const bool shape = !o->FirstChildElement("ellipse") && !o->FirstChildElement("point") &&
                       !o->FirstChildElement("text");
    if (!sides || !shape) ++objects;
    else properties += CountProperties(o);
  }
  if (objects > 0) losses.push_back(Things(objects, "object") + " in " + what + " not imported");
  if (properties > 0)
    losses.push_back(Things(properties, "property") + " of objects in " + what + " not imported");
  if (const int n = CountProperties(g); n > 0)
    losses.push_back(Things(n, "property") + " of " + what + " not imported");
}

void Walk(const XMLElement* parent, std::vector<std::string>& losses) {
  for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string kind = e->Name();
    // Hidden tile layers and groups are listed where they are skipped.
    if (e->IntAttribute("visible", 1) == 0) {
      if (kind == "objectgroup" || kind == "imagelayer")
        losses.push_back("hidden layer " + Quoted(e) + " not imported");
      // Leaves out the contents of a hidden group too, since Walk does not go down into it.
      continue;
    }
    if (kind == "layer") {
      LayerLooks(e, "layer " + Quoted(e), losses);
    } else if (kind == "group") {
      LayerLooks(e, "group " + Quoted(e), losses);
      // The group's children add their lines to the same list, right after the group's own.
      Walk(e, losses);
    } else if (kind == "objectgroup") {
      ObjectLayer(e, losses);
    } else if (kind == "imagelayer") {
      losses.push_back("image layer " + Quoted(e) + " not imported");
    }
  }
}

}  // namespace

void ListLosses(const XMLElement* m, std::vector<std::string>& losses) {
  // Names our export uses for itself: the three fixed ones and the header settings marked as TMX
  // properties. They are no loss, so only other names are counted as foreign.
  std::set<std::string> ours = {kHeaderProperty, kCellsProperty, kTailProperty};
  for (const HeaderSetting& f : kHeaderSettings)
    if (f.tmxProperty) ours.insert(f.name);
  int foreign = 0;
  if (const XMLElement* p = m->FirstChildElement("properties"))
    for (const XMLElement* q = p->FirstChildElement("property"); q; q = q->NextSiblingElement("property"))
      foreign += ours.count(TextAttribute(q, "name")) == 0;
  if (foreign > 0) losses.push_back(Things(foreign, "property") + " of the map not imported");
  Walk(m, losses);
}

}  // namespace tmx
