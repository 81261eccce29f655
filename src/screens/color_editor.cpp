// The overlay colour editor, and the palette reader it shares with the tile editor.
#include "screens/color_editor.h"

#include <string>
#include <vector>

#include "model/names.h"
#include "model/numbers.h"
#include "model/refused_files.h"
#include "screens/button_box.h"
#include "platform/dos_helpers.h"
#include "screens/edit_field.h"
#include "screens/notice_box.h"
#include "screens/owner_question.h"
#include "screens/screen_guard.h"
#include "platform/kit.h"
#include "model/unsaved.h"
#include "render/shown_colours.h"
#include "platform/safe_files.h"

namespace {

constexpr int kRows = 7;
const char* const kRowCaption[kRows] = {"CenterDot  ", "Hex Numbers", "Hexsides   ", "Road1      ",
                                        "Road2      ", "River1     ", "River2     "};
// Palette entry for each caption row, in the same order as kRowCaption. The numbers do not ascend:
// River1 is 206 and River2 is 205.
constexpr int kRowEntry[kRows] = {202, 201, 200, 203, 204, 206, 205};
// Entries 3, 5 and 7 are red, green and blue in the startup palette, matching the component each
// column edits.
constexpr int kColumnColour[3] = {3, 5, 7};
const char* const kStepText[6] = {" 0 ", "-10", " -1", " +1", "+10", " 63"};

int PieceValue(const std::string& piece) { return Nearest(static_cast<float>(TextValue(piece))); }

// The three cuts that give back the writer's fields, whatever their widths.
void ReadPaletteLine(const std::string& line, int16_t entry[3]) {
  size_t lead = line.find_first_not_of(' ');
  std::string trimmed = lead == std::string::npos ? std::string() : line.substr(lead);
  // Red is the first three characters, green is characters 3 to 5 once leading spaces are gone,
  // and blue is the last three. The line " 63 10  5" gives " 63", "10 " and "  5". The length
  // checks keep substr from throwing on short lines.
  entry[0] = static_cast<int16_t>(PieceValue(line.substr(0, 3)));
  entry[1] = static_cast<int16_t>(PieceValue(trimmed.size() > 3 ? trimmed.substr(3, 3) : ""));
  entry[2] = static_cast<int16_t>(PieceValue(line.size() > 3 ? line.substr(line.size() - 3) : line));
}

void ReadDisplayPalette(int16_t pal[256][3]) {
  for (int i = 0; i < 256; ++i) {
    int r, g, b;
    GetPaletteEntry(i, r, g, b);
    pal[i][0] = static_cast<int16_t>(r);
    pal[i][1] = static_cast<int16_t>(g);
    pal[i][2] = static_cast<int16_t>(b);
  }
}

void DrawValueCell(const State& s, int i, int j, bool selected) {
  // Selection swaps the text and background colours.
  int fg = selected ? kColumnColour[j] : 4, bg = selected ? 4 : kColumnColour[j];
  DrawText(310 + 30 * j, 210 + 20 * i, NumberField(s.Palette[kRowEntry[i]][j], 3), fg, bg);
}

void DrawColourBox(const State& s) {
  FillBox(200, 200, 500, 400, 0);
  for (int i = 0; i < kRows; ++i) {
    DrawText(210, 210 + 20 * i, kRowCaption[i], 4, 0);
    for (int j = 0; j < 3; ++j) DrawValueCell(s, i, j, false);
    // The swatch is filled with the entry being edited, so a palette change recolours it without a
    // redraw.
    FillBox(430, 211 + 20 * i, 450, 229 + 20 * i, kRowEntry[i]);
  }
  for (int k = 0; k < 6; ++k) DrawText(270 + 30 * k, 355, kStepText[k], 3, 4);
  DrawText(390, 380, "SAVE & EXIT", 4, 3);
  DrawText(220, 380, "CANCEL", 4, 3);
}

// k follows the order of kStepText. Steps stop at the ends of 0..63: 5 less 10 gives 0, and 60
// plus 10 gives 63.
int StepValue(int k, int v) {
  switch (k) {
    case 0: return 0;
    case 1: return MaxOf(v - 10, 0);
    case 2: return MaxOf(v - 1, 0);
    case 3: return MinOf(v + 1, 63);
    case 4: return MinOf(v + 10, 63);
    case 5: return 63;
    default: return v;
  }
}

void SavePaletteFile(State& s, const std::string& name) {
  std::string file = MapFileName(name, ".pal");
  std::string error, backup;
  if (!MayTakeFilesOver({file})) return;
  // A palette file loading refused is kept before it is replaced.
  if (WasRefused(s, file) && FileExists(file)) {
    backup = FreeBackupName(file);
    // A failed copy ends the save before anything is written, so the refused file stays in place.
    if (!KeepCopyAs(file, backup, &error)) {
      ButtonBox({"The palette was not saved.", error}, {"  OK  "});
      return;
    }
  }
  // The text comes from s.Colours, which SetMapColour updates at every step, and not from the
  // working copy in s.Palette. The file stops counting as refused only after the write succeeds.
  if (WriteFileSafely(file, EncodePaletteText(s.Colours), &error)) {
    ForgetRefusedFile(s, file);
    RememberSavedPalette(s);
    std::string message = "Pallete saved to |" + file;
    if (!backup.empty()) message += "|Old file kept as " + backup;
    NoticeBox(message, 3);
  } else {
    ButtonBox({"The palette was not saved.", error}, {"  OK  "});
  }
}

// Back to the colours the dialog opened with, kept in memory: a scratch file
// in the folder would be shared with any other editor working there.
void CancelChanges(State& s, const int16_t entry[256][3]) {
  // Going through SetMapColour puts both the document and the display back.
  for (int e = 0; e < 256; ++e) SetMapColour(s, e, entry[e][0], entry[e][1], entry[e][2]);
}

}  // namespace

bool ReadPaletteFile(const std::string& file, int16_t pal[256][3]) {
  std::vector<uint8_t> bytes;
  if (ReadFileCapped(file, kMaxPaletteTextBytes, bytes, nullptr) != ReadFault::kNone) return false;
  std::string text(bytes.begin(), bytes.end());
  // Lines are parsed into a local table and copied out only when all 256 are there, so a short
  // file leaves pal untouched.
  int16_t read[256][3];
  size_t at = 0;
  for (int i = 0; i < 256; ++i) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    // Blue is cut from the end of the line, so a carriage return left there would take one of its
    // three places.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ReadPaletteLine(line, read[i]);
  }
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) pal[i][c] = read[i][c];
  return true;
}

void ReadPalette(int16_t pal[256][3]) { ReadDisplayPalette(pal); }

// Runs the colour dialog on two copies of the display palette: s.Palette is stepped as the user
// presses, and entry keeps the opening colours for CANCEL. Each step goes through SetMapColour, so
// the map's colours change while the dialog is still open.
void EditColors(State& s, const std::string& name) {
  ModalScreen screen(s.ScreenXms);
  ReadPalette(s.Palette);
  int16_t entry[256][3];
  ReadDisplayPalette(entry);
  DrawColourBox(s);
  MouseShow();

  // Row and column of the value the step buttons act on; until a value is pressed that is the red
  // of CenterDot.
  int i = 0, j = 0;
  for (bool done = false; !done;) {
    AwaitInput();
    MousePoll();
    int buttons = MouseButtons();
    int x = MouseX(), y = MouseY();
    if (buttons & 1) {
      if (PointInRect(x, y, 310, 210, 400, 350)) {
        MouseHide();
        DrawValueCell(s, i, j, false);
        // Cells are 20 pixels high and 30 wide, as DrawValueCell places them. The limits matter at
        // the far edge, where x = 400 would give column 3 and y = 350 row 7.
        i = MinOf((y - 210) / 20, 6);
        j = MinOf((x - 310) / 30, 2);
        DrawValueCell(s, i, j, true);
        MouseShow();
        // Waiting for release makes one press count once; otherwise the loop would act again while
        // the button is held.
        WaitButtonsUp();
      } else if (PointInRect(x, y, 270, 355, 450, 371)) {
        int e = kRowEntry[i];
        // Each step button is 30 pixels wide, so x = 335 gives 2, the -1 step. At x = 450 the
        // index is 6, which StepValue answers with the value unchanged.
        s.Palette[e][j] = static_cast<int16_t>(StepValue((x - 270) / 30, s.Palette[e][j]));
        SetMapColour(s, e, s.Palette[e][0], s.Palette[e][1], s.Palette[e][2]);
        MouseHide();
        DrawValueCell(s, i, j, true);
        MouseShow();
        WaitButtonsUp();
      } else if (PointInRect(x, y, 390, 380, 500, 400)) {
        SavePaletteFile(s, name);
        done = true;
      } else if (PointInRect(x, y, 220, 380, 270, 400)) {
        CancelChanges(s, entry);
        done = true;
      }
    } else if (buttons == 2) {
      // The right button alone closes the dialog with the changes kept in the document and on the
      // display, but writes no file.
      done = true;
    }
  }
}
