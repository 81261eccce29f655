/*
 * Scrolling moves the layout's origin: scrollX 30 puts originX at -20.
 */
#include "model/screen_layout.h"

HexLayout MapWindowLayout(const State& s, int scrollX, int scrollY) {
  HexLayout l = LayoutOf(s);
  l.originX = kScreenLayout.map.x1 - scrollX;
  l.originY = kScreenLayout.map.y1 - scrollY;
  return l;
}
