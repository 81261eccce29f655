/*
 * Records the difference between two documents and writes either side of it back. EditedParts
 * takes the copy to compare with, ChangeBetween reduces the two states to what differs, and
 * PutSide applies one side. Since only differences are held, PutSide gives the full earlier or
 * later state only on a document whose other parts still match; several changes are therefore
 * undone newest first.
 */
#include "model/document_change.h"

#include <optional>
#include <span>
#include <utility>

namespace {

constexpr MapLayer Document::*kLayers[] = {&Document::MapTerrain, &Document::MapRoads,
                                           &Document::MapRivers};

bool IsViewToggle(const HeaderSetting& f) {
  return f.value == &Document::ShowNumbers || f.value == &Document::ShowDots ||
         f.value == &Document::ShowHexsides;
}

// Both spans must have the same length, as before's size bounds the reads of after.
size_t CellsThatDiffer(std::span<const int16_t> before, std::span<const int16_t> after) {
  size_t n = 0;
  for (size_t i = 0; i < before.size(); ++i) n += before[i] != after[i];
  return n;
}

// Gives nothing for equal layers. Columns and rows are compared, not the cell count, since 10 x 20
// and 20 x 10 hold equally many cells. With 8-byte entries and 100 cells, 49 differences (392
// bytes) make a list, and 50 (400 bytes) store both layers whole.
std::optional<LayerChange> LayerChangeBetween(MapLayer Document::*layer, const MapLayer& before,
                                              const MapLayer& after) {
  LayerChange change;
  change.layer = layer;
  const std::span<const int16_t> b = before.Cells(), a = after.Cells();
  const bool sameSize = before.Columns() == after.Columns() && before.Rows() == after.Rows();
  const size_t differ = sameSize ? CellsThatDiffer(b, a) : 0;
  if (sameSize && differ == 0) return std::nullopt;
  // From half the cells on, the list would take more than both layers whole.
  if (!sameSize || differ * sizeof(CellChange) >= b.size() * 2 * sizeof(int16_t)) {
    change.wholeBefore = std::make_unique<const MapLayer>(before);
    change.wholeAfter = std::make_unique<const MapLayer>(after);
    return change;
  }
  change.cells.reserve(differ);
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i] != a[i]) change.cells.push_back({static_cast<uint32_t>(i), b[i], a[i]});
  return change;
}

// A whole layer also brings its size back; a cell list needs the layer at the size it was recorded
// with.
void PutLayer(Document& d, const LayerChange& change, bool after) {
  MapLayer& layer = d.*change.layer;
  const std::unique_ptr<const MapLayer>& whole = after ? change.wholeAfter : change.wholeBefore;
  if (whole) {
    layer = *whole;
    return;
  }
  for (const CellChange& c : change.cells) layer.AtIndex(c.index) = after ? c.after : c.before;
}

}  // namespace

// Compares addresses, so setting must be the element of kHeaderSettings itself; a copy never
// matches.
bool DocumentChange::Changes(const HeaderSetting& setting) const {
  for (const SettingChange& c : settings)
    if (&kHeaderSettings[c.row] == &setting) return true;
  return false;
}

// Counts capacity, not size, because spare room in the vectors takes memory too.
size_t DocumentChange::HeldBytes() const {
  size_t bytes = settings.capacity() * sizeof(SettingChange) +
                 layers.capacity() * sizeof(LayerChange) + tiles.capacity() * sizeof(TileChange);
  for (const LayerChange& l : layers) {
    bytes += l.cells.capacity() * sizeof(CellChange);
    for (const auto* whole : {l.wholeBefore.get(), l.wholeAfter.get()})
      if (whole) bytes += sizeof(MapLayer) + whole->Bytes();
  }
  for (const TileChange& t : tiles) bytes += t.before.pixels.capacity() + t.after.pixels.capacity();
  return bytes;
}

// Not a full document: the palette stays zero, and without tiles every picture is empty. Pass
// ChangeBetween the same tiles flag, or each existing picture would look newly added.
Document EditedParts(const Document& d, bool tiles) {
  Document parts;
  for (const HeaderSetting& f : kHeaderSettings) SetHeaderValue(parts, f, HeaderValue(d, f));
  for (MapLayer Document::*layer : kLayers) parts.*layer = d.*layer;
  if (tiles) parts.Tiles = d.Tiles;
  return parts;
}

DocumentChange ChangeBetween(const Document& before, const Document& after, bool tiles) {
  DocumentChange change;
  for (size_t row = 0; row < kHeaderSettings.size(); ++row) {
    const HeaderSetting& f = kHeaderSettings[row];
    const int b = HeaderValue(before, f), a = HeaderValue(after, f);
    if (b != a && !IsViewToggle(f)) change.settings.push_back({static_cast<uint8_t>(row), b, a});
  }
  for (MapLayer Document::*layer : kLayers)
    if (auto l = LayerChangeBetween(layer, before.*layer, after.*layer))
      change.layers.push_back(std::move(*l));
  if (tiles) {
    for (int k = 1; k <= kMaxTiles; ++k) {
      const TilePicture& b = before.Tiles[static_cast<size_t>(k)];
      const TilePicture& a = after.Tiles[static_cast<size_t>(k)];
      if (!(b == a)) change.tiles.push_back({k, b, a});
    }
  }
  // Growing by push_back can leave spare capacity, which a kept change would go on holding.
  change.settings.shrink_to_fit();
  change.layers.shrink_to_fit();
  change.tiles.shrink_to_fit();
  return change;
}

void PutSide(Document& d, const DocumentChange& change, bool after) {
  for (const SettingChange& c : change.settings)
    SetHeaderValue(d, kHeaderSettings[c.row], after ? c.after : c.before);
  for (const LayerChange& l : change.layers) PutLayer(d, l, after);
  for (const TileChange& t : change.tiles)
    d.Tiles[static_cast<size_t>(t.tile)] = after ? t.after : t.before;
}
