/*
 * Shows the map as one picture and lets a click choose where the view goes. ShowOverview returns
 * true after setting the scroll position, and false, with the scroll untouched, on a key or right
 * click.
 */
#include "screens/overview_screen.h"

#include "model/numbers.h"
#include "platform/dos_helpers.h"
#include "platform/kit.h"
#include "render/map_overview.h"
#include "screens/screen_guard.h"

namespace {

constexpr int kHintY = 580;
constexpr int kLeft = 1, kRight = 2;

bool OnPicture(const OverviewFit& fit, int x, int y) {
  return PointInRect(x, y, fit.x, fit.y, fit.x + fit.w - 1, fit.y + fit.h - 1) != 0;
}

}  // namespace

bool ShowOverview(State& s) {
  ModalScreen screen(s.ScreenXms);
  const OverviewFit fit = FitOverview(s);
  DrawOverview(s, fit);
  FillBox(0, kHintY, kScreenW - 1, kHintY + 15, 0);
  DrawText(0, kHintY, "Overview: click a place to go there. Any key or right click: back", 4, 0);
  MouseShow();
  // The click that opened this screen must be released first, or it would count as a choice.
  WaitButtonsUp();
  while (true) {
    MousePoll();
    if (ReadKey() != -1) return false;
    const int buttons = MouseButtons();
    if (buttons & kRight) return false;
    if ((buttons & kLeft) && OnPicture(fit, MouseX(), MouseY())) {
      const Point m = OverviewMapPoint(fit, MouseX(), MouseY());
      // Half of 770 by 440 is taken off to centre the clicked point: 1000 across gives a scroll of
      // 615.
      s.ScrollX = m.x - 770 / 2;
      s.ScrollY = m.y - 440 / 2;
      return true;
    }
  }
}
