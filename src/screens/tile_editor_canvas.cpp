// The magnified canvas: its redraw, plotting, the undo state and the drawing tools.
#include <cstdlib>

#include "model/numbers.h"
#include "render/pages.h"
#include "platform/kit.h"
#include "screens/tile_editor_parts.h"

int TileZoom(int w, int h) {
  if (w < 1 || h < 1) return 0;
  return MinOf(kCanvasSpanW / w, kCanvasSpanH / h);
}

bool OnCanvas(const TileEditor& e, int x, int y) {
  return PointInRect(x, y, kCanvasX, kCanvasY, e.R - 1, e.B - 1) != 0;
}

CanvasCell CellAt(const TileEditor& e, int x, int y) {
  return CanvasCell{(x - kCanvasX) / e.Z, (y - kCanvasY) / e.Z};
}

std::vector<CanvasCell> ShapeCells(int tool, CanvasCell anchor, CanvasCell pointer) {
  const int sx = anchor.x, sy = anchor.y;
  // Towards the right or the bottom the shape stops one cell short of the pointer.
  const int ex = pointer.x > sx ? pointer.x - 1 : pointer.x;
  const int ey = pointer.y > sy ? pointer.y - 1 : pointer.y;
  const int dx = ex - sx, dy = ey - sy;
  const int stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -1 : 1;
  std::vector<CanvasCell> cells;
  if (tool == kBox) {
    if (dx != 0) {
      for (int x = sx; x != ex + stepX; x += stepX) {
        cells.push_back({x, sy});
        cells.push_back({x, ey});
      }
    }
    if (dy != 0) {
      for (int y = sy + stepY; y != ey; y += stepY) {
        cells.push_back({sx, y});
        cells.push_back({ex, y});
      }
    }
  } else if (tool == kLine) {
    if (std::abs(dx) > std::abs(dy)) {
      for (int x = sx; x != ex + stepX; x += stepX) cells.push_back({x, sy + (x - sx) * dy / dx});
    } else if (dy == 0) {
      cells.push_back({sx, sy});
    } else {
      for (int y = sy; y != ey + stepY; y += stepY) cells.push_back({sx + (y - sy) * dx / dy, y});
    }
  } else if (tool == kFillBox && dx != 0 && dy != 0) {
    for (int y = sy; y != ey + stepY; y += stepY)
      for (int x = sx; x != ex + stepX; x += stepX) cells.push_back({x, y});
  }
  return cells;
}

// Draws on the hidden page and then shows it, so no half-drawn canvas is seen.
void RedrawCanvas(State& s, TileEditor& e) {
  HiddenPage page(s, kCopyShown);
  const int Z = e.Z;
  for (int cy = 0; cy < e.H; ++cy) {
    for (int cx = 0; cx < e.W; ++cx) {
      int colour = GetPixel(kPreviewX + cx, kPreviewY + cy);
      int x = kCanvasX + Z * cx, y = kCanvasY + Z * cy;
      FillBox(x, y, x + Z, y + Z, colour);
    }
  }
  if (Z > 3) {
    for (int i = 0; i <= e.H; ++i)
      DrawLine(kCanvasX, kCanvasY + Z * i, e.R, kCanvasY + Z * i, 4, -1);
    for (int j = 0; j <= e.W; ++j)
      DrawLine(kCanvasX + Z * j, kCanvasY, kCanvasX + Z * j, e.B, 4, -1);
  }
}

void PlotCell(const TileEditor& e, CanvasCell c) {
  SetPixel(kPreviewX + c.x, kPreviewY + c.y, e.colour);
  int x = kCanvasX + e.Z * c.x + e.m, y = kCanvasY + e.Z * c.y + e.m;
  FillBox(x, y, x + e.fill, y + e.fill, e.colour);
}

void SaveUndoState(TileEditor& e) {
  GetImage(kPreviewX, kPreviewY, kPreviewX + e.W - 1, kPreviewY + e.H - 1, e.undo);
  SaveRectToXms(kCanvasX, kCanvasY, e.R, e.B, e.undoCanvas);
}

void PutUndoState(TileEditor& e) {
  PutImage(kPreviewX, kPreviewY, e.undo);
  RestoreRectFromXms(kCanvasX, kCanvasY, e.undoCanvas);
}

namespace {

// One rubber-band step on the other page: the bare canvas, then the shape.
void DrawShape(State& s, const TileEditor& e, int bare, CanvasCell anchor, CanvasCell pointer) {
  HiddenPage page(s);
  RestoreRectFromXms(kCanvasX, kCanvasY, bare);
  for (const CanvasCell& c : ShapeCells(e.tool, anchor, pointer)) PlotCell(e, c);
}

void DragShape(State& s, TileEditor& e, CanvasCell anchor) {
  int bare = XmsAlloc(XmsBlockSize(e.undoCanvas));
  MouseHide();
  SaveUndoState(e);
  // Both pages must hold the same screen before the drag flips between them.
  SaveWholeScreen(s.ScreenXms);
  FlipActivePage(s);
  RestoreWholeScreen(s.ScreenXms);
  FlipActivePage(s);

  MouseLimit(kCanvasX, kCanvasY, e.R - 1, e.B - 1);
  SaveRectToXms(kCanvasX, kCanvasY, e.R, e.B, bare);
  // While dragging only the canvas may change; the preview waits for the commit.
  SetClip(kCanvasX, kCanvasY, e.R, e.B);
  MouseShow();
  do {
    AwaitInput();
    MousePoll();
    CanvasCell at = CellAt(e, MouseX(), MouseY());
    if (!(at == e.lastEnd)) {
      DrawShape(s, e, bare, anchor, at);
      e.lastEnd = at;
    }
  } while (MouseButtons() & 1);

  MouseLimit(0, 0, kScreenW, kScreenH);
  ClipTo(kScreenLayout.screen);
  DrawShape(s, e, bare, anchor, e.lastEnd);
  XmsFree(bare);
}

}  // namespace

void CanvasClick(State& s, TileEditor& e, int x, int y) {
  CanvasCell anchor = CellAt(e, x, y);
  if (e.tool == kPen) {
    MouseHide();
    SaveUndoState(e);
    PlotCell(e, anchor);
    MouseShow();
    return;
  }
  DragShape(s, e, anchor);
}
