// The numbering parameter dialog and the grain box.
#include "screens/coord_dialogs.h"

#include <array>
#include <cstdint>
#include <string>

#include "model/numbers.h"
#include "screens/button_box.h"
#include "screens/edit_field.h"
#include "screens/screen_guard.h"
#include "model/hex_numbering.h"
#include "render/map_view.h"
#include "platform/key_codes.h"
#include "platform/kit.h"

namespace {

// The dialog works on elements 1 to 5 of the six-element array; element 0 is neither drawn nor
// edited here.
constexpr int kParams = 5;

// Row 1 lands at 256 beside "Prime Offset:" and row 5 at 320 beside "Column Multi", so this
// formula must stay in step with the label rows in DrawCoordPanel.
int ValueY(int i) { return 240 + 16 * i; }

void DrawValue(const std::array<int16_t, 6>& params, int i, int bg) {
  DrawText(480, ValueY(i), NumberField(params[i], 4), 4, bg);
}

// Numbers the first and the last cell with the values being edited, so their effect shows before
// DONE is pressed.
void DrawPreviews(const State& s, const std::array<int16_t, 6>& params) {
  DrawText(510, 350, HexNumberText(LayoutOf(s), 0, 0, params), 4, 0);
  DrawText(550, 350, HexNumberText(LayoutOf(s), s.MapCellsX - 1, s.MapCellsY - 1, params), 4, 0);
}

void DrawCoordPanel(const State& s, const std::array<int16_t, 6>& params) {
  DrawDialogPanel(370);
  DrawText(320, 208, "Edit Parameters For", 4, 3);
  DrawText(320, 224, "Calculating Map Coordinates", 4, 3);
  DrawText(330, 256, "Prime Offset:", 4, 3);
  DrawText(330, 272, "Row Multi +/-1:", 4, 3);
  DrawText(330, 288, "Even Row/Col Offset", 4, 3);
  DrawText(330, 304, "Odd Row/Col Offset", 4, 3);
  DrawText(330, 320, "Column Multi +/-1:", 4, 3);
  DrawText(330, 350, "Press DONE or Cancel", 4, 0);
  // The two key letters are drawn again over the line above in another colour: at 8 pixels a
  // character, D starts at 330 + 6 * 8 and C at 330 + 14 * 8.
  DrawText(378, 350, "D", 3, 0);
  DrawText(442, 350, "C", 3, 0);
  DrawPreviews(s, params);
}

// Edits value i in a field opened by startKey; returns the key that ended it.
int EditValue(std::array<int16_t, 6>& params, int i, int startKey) {
  std::string text = NumberField(params[i], 4);
  DrawText(480, ValueY(i), "    ", 3, 4);
  int key = startKey;
  EditField(text, "-0123456789", key, 480, ValueY(i));
  // An emptied field reads as 0, and four typed characters reach from -999 to 9999, which fits 16
  // bits.
  params[i] = Wrap16(Nearest(static_cast<float>(TextValue(text))));
  DrawValue(params, i, 0);
  return key;
}

}  // namespace

void EditCoordParams(State& s, std::array<int16_t, 6>& params) {
  // Worked with the keyboard only: the pointer stays hidden until the end.
  ModalScreen screen(s.ScreenXms);
  DrawCoordPanel(s, params);

  // Edits go straight into params, so Cancel needs this copy to put the old values back.
  const std::array<int16_t, 6> backup = params;
  for (int i = 1; i <= kParams; ++i) DrawValue(params, i, 3);
  int selected = 1, previous = 1;
  DrawValue(params, selected, 0);

  bool done = false;
  while (!done) {
    AwaitInput();
    int key = ReadKeyCode();
    if (key > 0) {
      if (key == 'c' || key == 'C') {
        for (int i = 1; i <= kParams; ++i) params[i] = backup[i];
        done = true;
      } else if (key == 'd' || key == 'D') {
        done = true;
      } else if (key == keycode::kHome) {
        selected = 1;
      } else if (key == keycode::kEnd) {
        selected = kParams;
      } else if (key == keycode::kUp) {
        --selected;
      } else if (key == keycode::kDown) {
        ++selected;
      } else if (key == keycode::kBackspace || key == keycode::kEsc || key == '-') {
        // Up ends the entry towards the row above; Enter comes back as Down and so moves on to the
        // next row.
        selected += EditValue(params, selected, key) == keycode::kUp ? -1 : 1;
      } else {
        Beep();
      }
    }
    // The selection wraps round: 6 becomes 1 and 0 becomes 5.
    if (selected > kParams) selected = 1;
    if (selected < 1) selected = kParams;
    // An edit always moves the selection by one row, so this branch also refreshes the previews
    // after a changed value.
    if (selected != previous) {
      DrawValue(params, previous, 3);
      DrawValue(params, selected, 0);
      previous = selected;
      DrawPreviews(s, params);
    }
  }
}

void SelectMapGrain(State& s) {
  int choice = ButtonBox({"Select map Grain", "Hexes can either be in line", "from left to right",
                          "or from Top to bottom", ""},
                         {"ACROSS ", "UP-DOWN"});
  // The first button, ACROSS, stores 0; any other result stores -1.
  s.MapGrain = choice == 1 ? 0 : -1;
  DrawMapView(s, kWholeView, kWholeView, s.ScrollX, s.ScrollY);
}
