// The BMP series as the user asks for it: the question about the overlays,
// the pictures, and where they went.
#include "screens/bmp_series_dialog.h"

#include <string>

#include "render/bmp_series.h"
#include "render/pages.h"
#include "screens/button_box.h"
#include "screens/owner_question.h"

namespace {

// Numbers, dots and outlines are easier to add later than to paint out.
int AskAboutOverlays(State& s) {
  if (s.ShowHexsides == 0 && s.ShowDots == 0 && s.ShowNumbers == 0) return 1;
  return ButtonBox({"I Recommend saving the BMP files without",
                    "hex numbers, center dots or hex sides since",
                    "they can be added later under program",
                    "control and it makes editing the BMP file",
                    "much easier.",
                    "",
                    "PROCEED with current settings, turn numbers,",
                    "Turn numbers, dots, and hexes OFF & continue,",
                    "or CANCEL",
                    ""},
                   {"PROCEED", "  OFF  ", "CANCEL "});
}

void TurnOverlaysOff(State& s) {
  s.ShowDots = 0;
  s.ShowHexsides = 0;
  s.ShowNumbers = 0;
}

}  // namespace

void SaveBmpSeries(State& s) {
  int answer = AskAboutOverlays(s);
  if (answer == 3) return;
  // Asked before the first picture, so CANCEL leaves every old one as it was.
  if (!MayTakeFilesOver(SliceFileNames(s))) return;
  if (answer == 2) TurnOverlaysOff(s);

  std::string failedFile, error;
  bool written = false;
  {
    // Each slice draws over the whole screen; the map comes back afterwards.
    SavedScreen screen(s.ScreenXms);
    written = ExportAllSlices(s, failedFile, error);
  }

  if (!written) {
    ButtonBox({"The BMP series stopped at a picture:", failedFile + " could not be written",
               error, ""},
              {"  OK  "});
    return;
  }
  ButtonBox({"The map has been save as a series of BMP",
             "files in the default directory under the",
             "name of screen##.bmp.      ",
             "",
             "The companion program ORBVIS demonstrates  ",
             "how to load and use the BMP files, but make",
             "sure the map constants are the same!",
             "",
             "Ideally the BMP files should be edited in  ",
             "a Paint Program into a more attractive",
             "format prior to use.",
             ""},
            {" OK "});
}
