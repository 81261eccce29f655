// The tile selector: a modal box of every tile; a right click edits the tile.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/numbers.h"
#include "model/screen_layout.h"
#include "platform/dos_helpers.h"
#include "render/tile_pictures.h"
#include "screens/screen_guard.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "screens/tile_editor.h"
#include "model/tile_store.h"
#include "screens/tile_selector.h"

namespace {

constexpr int kPageBarH = 20;        // extra height of a paged box
constexpr int kMinPagedW = 190;      // room for " < ", "Page 50 of 50", " > "
constexpr int kButtonW = 24;

// Worked out once each time the selector opens. It holds until closing, because an edit, the one
// step that changes a tile, ends the selector.
struct Layout {
  int rows = 1, cols = 1;            // slots on one page
  int pages = 1;
  int W = 0, H = 0, left = 0, top = 0;
  int gridLeft = 0;                  // the grid is centred in a widened box
  int PerPage() const { return rows * cols; }
  bool Paged() const { return pages > 1; }
};

// Each column brings a 10 pixel gap and one more closes the row: five columns of 32 pixel cells
// need 42 * 5 + 10 = 220. The 25 in GridH also holds the title line.
int GridW(const State& s, int cols) { return (s.CellW + 10) * cols + 10; }
int GridH(const State& s, int rows) { return (s.CellH + 10) * rows + 25; }
bool Fits(const State& s, int rows, int cols) {
  return GridW(s, cols) <= kScreenW && GridH(s, rows) <= kScreenH;
}
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// The square-ish grid; a store too big for the screen first gets fewer
// columns, then pages, so every tile stays pickable.
Layout LayoutFor(const State& s) {
  // Needs TileCount of at least 1, which SelectTile checks: 0 tiles would give 0 rows and a
  // division by zero.
  Layout l;
  l.rows = static_cast<int>(std::floor(std::sqrt(static_cast<float>(s.TileCount))));
  // Adding 0.99 before the floor rounds a part column up. 9 tiles give 3 rows and 3.99, so 3
  // columns; 10 tiles give 3 rows and 4.32, so 4 columns.
  float perRow = static_cast<float>(s.TileCount) / static_cast<float>(l.rows) + 0.99f;
  l.cols = static_cast<int>(std::floor(perRow));
  if (!Fits(s, l.rows, l.cols)) {
    // The most columns GridW allows on the screen, but at least one, since the row count is
    // divided by it.
    l.cols = MinOf(l.cols, MaxOf(1, (kScreenW - 10) / (s.CellW + 10)));
    l.rows = CeilDiv(s.TileCount, l.cols);
    if (!Fits(s, l.rows, l.cols)) {
      // Only here is the page bar's height taken off, as a single page has no bar.
      l.rows = MaxOf(1, (kScreenH - 25 - kPageBarH) / (s.CellH + 10));
      l.pages = CeilDiv(s.TileCount, l.PerPage());
    }
  }
  int gridW = GridW(s, l.cols);
  l.W = l.Paged() ? MaxOf(gridW, kMinPagedW) : gridW;
  l.H = GridH(s, l.rows) + (l.Paged() ? kPageBarH : 0);
  l.left = (kScreenW - l.W) / 2;
  l.top = (kScreenH - l.H) / 2;
  l.gridLeft = l.left + (l.W - gridW) / 2;
  return l;
}

int SlotX(const State& s, const Layout& l, int k) {
  return l.gridLeft + 10 + (s.CellW + 10) * k;
}
int SlotY(const State& s, const Layout& l, int j) { return l.top + 25 + (s.CellH + 10) * j; }
int BarY(const Layout& l) { return l.top + l.H - 18; }
int PrevX(const Layout& l) { return l.left + 6; }
int NextX(const Layout& l) { return l.left + l.W - 6 - kButtonW; }

void DrawSelector(const State& s, const Layout& l, int page, int tile) {
  FillBox(l.left, l.top, l.left + l.W, l.top + l.H, 4);
  DrawText((l.W - 88) / 2 + l.left, l.top + 2, "SELECT TILE", 0, 3);
  for (int j = 0; j < l.rows; ++j) {
    for (int k = 0; k < l.cols; ++k) {
      // Tiles count from 1 while page, row and column count from 0: with 12 slots a page, page 1
      // starts at tile 13.
      int n = page * l.PerPage() + l.cols * j + k + 1;
      int x = SlotX(s, l, k), y = SlotY(s, l, j);
      // On the last page n can run past TileCount, so TileForCell is asked before Tiles is
      // indexed.
      if (TileForCell(s, n) != 0) DrawTile(x, y, s.Tiles[static_cast<size_t>(n)]);
      // The frame lies just outside the picture, within the 10 pixel gap, and covers no tile.
      if (n == tile) DrawBox(x - 2, y - 2, x + s.CellW + 1, y + s.CellH + 1, 3);
    }
  }
  if (!l.Paged()) return;
  std::string caption = "Page " + std::to_string(page + 1) + " of " + std::to_string(l.pages);
  // 8 pixels a character, as in the title, where 88 stands for the 11 letters of SELECT TILE.
  int captionW = static_cast<int>(caption.size()) * 8;
  DrawText(l.left + (l.W - captionW) / 2, BarY(l), caption, 0, 4);
  DrawText(PrevX(l), BarY(l), " < ", 0, 3);
  DrawText(NextX(l), BarY(l), " > ", 0, 3);
}

bool OnButton(const Layout& l, int x, int mx, int my) {
  return PointInRect(mx, my, x, BarY(l), x + kButtonW - 1, BarY(l) + 15) != 0;
}

// -1 or 1 when PgUp or PgDn, or a press on a page button, turns the page.
int PageTurn(const Layout& l, int key, int mx, int my, bool down) {
  if (!l.Paged()) return 0;
  int turn = 0;
  if (key == keycode::kPgUp) turn = -1;
  if (key == keycode::kPgDn) turn = 1;
  if (down && OnButton(l, PrevX(l), mx, my)) turn = -1;
  if (down && OnButton(l, NextX(l), mx, my)) turn = 1;
  return turn;
}

void TurnPage(const State& s, const Layout& l, int& page, int tile, int turn) {
  // On the first or last page a turn further out leaves next equal to page, and nothing is
  // redrawn.
  int next = MaxOf(0, MinOf(l.pages - 1, page + turn));
  if (next != page) {
    page = next;
    MouseHide();
    DrawSelector(s, l, page, tile);
    MouseShow();
  }
  // Waiting for the release makes one press turn one page; the caller's loop would otherwise see
  // the same press again.
  WaitButtonsUp();
}

// The tile of the slot under (mx, my), the last tile past the end; 0 off the grid.
int TileUnder(const State& s, const Layout& l, int page, int mx, int my) {
  // Leaves out the closing gap, so k stays below cols and j below rows. The gap to the right of or
  // below a tile inside the grid counts as that tile.
  int gridRight = l.gridLeft + GridW(s, l.cols) - 10;
  int gridBottom = l.top + GridH(s, l.rows) - 10;
  if (!PointInRect(mx, my, l.gridLeft + 10, l.top + 25, gridRight, gridBottom)) return 0;
  int k = (mx - l.gridLeft - 10) / (s.CellW + 10);
  int j = (my - l.top - 25) / (s.CellH + 10);
  return MinOf(page * l.PerPage() + l.cols * j + k + 1, s.TileCount);
}

// Reads the picture from the current tile place on the screen, so the caller must have drawn this
// tile there. The edited image returns the same way: it is put on the screen and captured from
// there into the store.
void EditPickedTile(State& s, int tile) {
  const int right = kScreenLayout.tileBoxX, y = kScreenLayout.currentTileY;
  const int x = right - s.CellW;
  // Two pixels share a word, with four words added for the size header and slack: a 16 x 16 cell
  // gives 128 + 4 = 132 as the last index.
  int last = Nearest(static_cast<float>(s.CellW * s.CellH) / 2.0f + 4.0f);
  std::vector<int16_t> image(static_cast<size_t>(last) + 1, 0);
  GetImage(x, y, right - 1, y + s.CellH - 1, image);
  EditTile(s, image);
  MouseHide();
  PutImage(x, y, image);
  s.Tiles[static_cast<size_t>(tile)] = CaptureTile(x, y, right - 1, y + s.CellH - 1);
  MouseShow();
}

}  // namespace

// Changes tile only on a pick. Once the box is open a pick is also the one way out: other keys and
// presses off the grid just go round the loop again.
void SelectTile(State& s, int& tile) {
  if (s.TileCount < 1) return;   // nothing to pick before a tile sheet is loaded
  ModalScreen screen(s.ScreenXms);

  Layout l = LayoutFor(s);
  // Opens on the page of the current tile: with 12 slots a page, tile 30 gives 29 / 12 = page 2. A
  // number out of range opens page 0.
  int page = (tile >= 1 && tile <= s.TileCount) ? (tile - 1) / l.PerPage() : 0;
  DrawSelector(s, l, page, tile);
  // The press that opened the selector must end first, or it could pick the tile under the
  // pointer.
  WaitButtonsUp();
  MouseShow();

  for (;;) {
    AwaitInput();
    MousePoll();
    // Without pages no key has a meaning here; -1 stands for none, and waiting keys are dropped
    // when screen closes.
    const int key = l.Paged() ? ReadKey() : -1;
    int mx = MouseX(), my = MouseY();
    bool down = MouseButtons() != 0;
    if (int turn = PageTurn(l, key, mx, my, down); turn != 0) {
      TurnPage(s, l, page, tile, turn);
      continue;
    }
    if (!down) continue;
    int picked = TileUnder(s, l, page, mx, my);
    if (picked == 0) continue;
    tile = picked;

    // The old screen goes back before the picked tile is drawn, or it would cover the new picture.
    screen.Restore();
    if (TileForCell(s, tile) != 0) {
      MouseHide();
      DrawTile(kScreenLayout.tileBoxX - s.CellW, kScreenLayout.currentTileY,
               s.Tiles[static_cast<size_t>(tile)]);
      MouseShow();
    }
    // Polled afresh, so the test below sees the buttons as they are now: a right click already
    // released only picks.
    MousePoll();
    // The right button alone edits; both buttons only pick.
    if (MouseButtons() == 2 && TileForCell(s, tile) != 0) EditPickedTile(s, tile);
    break;
  }
}
