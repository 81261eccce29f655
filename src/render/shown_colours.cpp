/*
 * A changed entry goes to the display first and is read back into the document, so the document
 * stores what the display kept, while ShowMapColours pushes all 256 entries the other way.
 */
#include "render/shown_colours.h"

#include "platform/kit.h"

void SetMapColour(Document& d, int index, int red, int green, int blue) {
  SetPaletteEntry(index, red, green, blue);
  int r, g, b;
  GetPaletteEntry(index, r, g, b);
  uint8_t* entry = d.Colours[index & 0xFF];
  entry[0] = static_cast<uint8_t>(r);
  entry[1] = static_cast<uint8_t>(g);
  entry[2] = static_cast<uint8_t>(b);
}

void ShowMapColours(const Document& d) {
  for (int i = 0; i < 256; ++i) SetPaletteEntry(i, d.Colours[i][0], d.Colours[i][1], d.Colours[i][2]);
}
