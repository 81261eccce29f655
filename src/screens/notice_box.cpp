#include "screens/notice_box.h"

#include <vector>

#include "model/numbers.h"
#include "platform/dos_helpers.h"
#include "screens/screen_guard.h"
#include "platform/kit.h"

namespace {

// Takes the lines off the message; what is left after the last "|" stays in it.
std::vector<std::string> SplitLines(std::string& message) {
  std::vector<std::string> lines;
  size_t bar;
  while ((bar = message.find('|')) != std::string::npos) {
    lines.push_back(message.substr(0, bar));
    message.erase(0, bar + 1);
  }
  lines.push_back(message);
  return lines;
}

// Something the user did, or the time ran out.
bool NoticeEnded(double t0, double seconds) {
  if (ReadKey() != -1) return true;
  MousePoll();
  if (MouseButtons() != 0) return true;
  return ClockSeconds() - t0 > seconds;
}

}  // namespace

void NoticeBox(std::string& message, double seconds) {
  // Like every modal box: the press or keys that close it must not act again.
  ModalScreen screen(kOwnBlock);

  std::vector<std::string> lines = SplitLines(message);
  int bars = static_cast<int>(lines.size()) - 1;
  int longest = 0;
  for (const std::string& line : lines) longest = MaxOf(longest, static_cast<int>(line.size()));
  int width = 8 * longest + 20;
  int height = 16 * bars + 50;

  FillBox(300, 200, 300 + width, 200 + height, 3);
  DrawBox(299, 199, 301 + width, 201 + height, 0);
  DrawBox(298, 198, 302 + width, 202 + height, 0);
  for (int i = 1; i <= static_cast<int>(lines.size()); ++i)
    DrawText(310, 194 + 16 * i, lines[i - 1], 4, -1);
  DrawText(Nearest(300.0f + static_cast<float>(width - 60) / 2.0f), 180 + height, " ANYKEY ", 3, 4);

  double t0 = ClockSeconds();
  // Keys typed and a button held before the box appeared must not close it.
  DiscardKeys();
  WaitButtonsUp();
  while (!NoticeEnded(t0, seconds)) AwaitInput(t0 + seconds);
}
