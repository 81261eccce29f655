/*
 * Turns the text of a replay script into a list of steps, one command a line. ParseReplayScript
 * hands `type` lines to ParseTypeLine with their text intact and splits the others into words for
 * LineParser. Messages travel up as strings, empty meaning success, and the first real one ends
 * the parse with its line number. Steps gather in a local list and reach the caller's only when
 * the whole text is good.
 */
#include "platform/replay_script.h"

#include <charconv>
#include <sstream>

#include "platform/kit.h"
#include "platform/key_codes.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Words of a command line, up to a comment: '#' at the start of a word.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // Inside a word '#' is an ordinary character: `shot a#1.bmp` keeps it, `shot a.bmp #1` drops
    // the last word.
    if (i >= line.size() || line[i] == '#') break;
    size_t end = i;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// The whole word must be the number: "12x" fails because ptr stops at the x, and "+5" because
// from_chars takes no plus sign. On failure value is untouched.
bool ParseInt(const std::string& word, int64_t lo, int64_t hi, int64_t& value) {
  int64_t v = 0;
  const char* first = word.data();
  const char* last = first + word.size();
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last || v < lo || v > hi) return false;
  value = v;
  return true;
}

// Parses one line that has at least one word, since Parse reads words_[0] unchecked. It holds
// references to the words and the output list, so both must outlive it.
class LineParser {
 public:
  LineParser(const std::vector<std::string>& words, int line, std::vector<ReplayStep>& out)
      : words_(words), line_(line), out_(out) {}

  // Returns an empty string on success, else the message.
  std::string Parse() {
    const std::string& command = words_[0];
    if (command == "move") return Move();
    if (command == "press") return Press();
    if (command == "release") return NoArguments(StepKind::kRelease);
    if (command == "click") return Click();
    if (command == "key") return Key();
    if (command == "ctrl") return Modifier(StepKind::kCtrl, "ctrl down|up");
    if (command == "shift") return Modifier(StepKind::kShift, "shift down|up");
    if (command == "wheel") return Wheel(false);
    if (command == "hwheel") return Wheel(true);
    if (command == "wait") return Wait();
    if (command == "shot") return Shot();
    if (command == "end") return NoArguments(StepKind::kEnd);
    return "unknown command '" + command + "'";
  }

 private:
  ReplayStep Step(StepKind kind) const {
    ReplayStep step;
    step.kind = kind;
    step.line = line_;
    return step;
  }

  // Counts the words after the command. Handlers that take arguments call this first, because they
  // then index words_ without a bounds check.
  std::string Arguments(size_t least, size_t most, const char* form) const {
    const size_t n = words_.size() - 1;
    if (n < least || n > most) return std::string("expected: ") + form;
    return "";
  }

  // Reads words at and at + 1, which the caller has already counted. x and y are set only when
  // both are good.
  std::string Point(size_t at, int& x, int& y) const {
    int64_t vx = 0, vy = 0;
    if (!ParseInt(words_[at], 0, kScreenW - 1, vx)) {
      return "x must be a whole number 0.." + std::to_string(kScreenW - 1) + ", not '" +
             words_[at] + "'";
    }
    if (!ParseInt(words_[at + 1], 0, kScreenH - 1, vy)) {
      return "y must be a whole number 0.." + std::to_string(kScreenH - 1) + ", not '" +
             words_[at + 1] + "'";
    }
    x = static_cast<int>(vx);
    y = static_cast<int>(vy);
    return "";
  }

  std::string Buttons(size_t at, int& buttons) const {
    // A missing word means the left button. The values are the bits of KitInput::buttons: 1 left,
    // 2 right, 3 both.
    buttons = 1;
    if (at >= words_.size()) return "";
    const std::string& w = words_[at];
    if (w == "left") buttons = 1;
    else if (w == "right") buttons = 2;
    else if (w == "both") buttons = 3;
    else return "button must be left, right or both, not '" + w + "'";
    return "";
  }

  std::string NoArguments(StepKind kind) {
    if (std::string e = Arguments(0, 0, words_[0].c_str()); !e.empty()) return e;
    out_.push_back(Step(kind));
    return "";
  }

  std::string Move() {
    if (std::string e = Arguments(2, 2, "move X Y"); !e.empty()) return e;
    ReplayStep step = Step(StepKind::kMove);
    if (std::string e = Point(1, step.x, step.y); !e.empty()) return e;
    out_.push_back(step);
    return "";
  }

  std::string Press() {
    if (std::string e = Arguments(0, 1, "press [left|right|both]"); !e.empty()) return e;
    ReplayStep step = Step(StepKind::kPress);
    if (std::string e = Buttons(1, step.buttons); !e.empty()) return e;
    out_.push_back(step);
    return "";
  }

  std::string Click() {
    if (std::string e = Arguments(2, 3, "click X Y [left|right|both]"); !e.empty()) return e;
    // One click becomes three steps with the same line number: move, press, release. Point and
    // button are both checked before the first is added.
    ReplayStep move = Step(StepKind::kMove);
    ReplayStep press = Step(StepKind::kPress);
    if (std::string e = Point(1, move.x, move.y); !e.empty()) return e;
    if (std::string e = Buttons(3, press.buttons); !e.empty()) return e;
    out_.push_back(move);
    out_.push_back(press);
    out_.push_back(Step(StepKind::kRelease));
    return "";
  }

  std::string Key() {
    if (std::string e = Arguments(1, 1, "key NAME|CHARACTER|CODE"); !e.empty()) return e;
    const std::string& w = words_[1];
    ReplayStep step = Step(StepKind::kKey);
    std::vector<int> codes;
    int64_t code = 0;
    // The order decides what a word means: one that yields exactly one key code is that key, then
    // come names, and only then numbers. A single digit that counts as text is therefore the
    // character, not a code.
    if (TextToKeyCodes(w, codes) && codes.size() == 1) {
      step.key = codes[0];
    } else if (int named = KeyCodeFromName(w); named >= 0) {
      step.key = named;
    } else if (ParseInt(w, 0, 32767, code)) {
      step.key = static_cast<int>(code);
    } else {
      return "unknown key '" + w + "'";
    }
    out_.push_back(step);
    return "";
  }

  std::string Modifier(StepKind kind, const char* form) {
    if (std::string e = Arguments(1, 1, form); !e.empty()) return e;
    ReplayStep step = Step(kind);
    if (words_[1] == "down") step.down = true;
    else if (words_[1] == "up") step.down = false;
    else return std::string("expected: ") + form;
    out_.push_back(step);
    return "";
  }

  // `wheel N`: N notches down (negative: up); `hwheel N`: right (left).
  std::string Wheel(bool sideways) {
    const char* form = sideways ? "hwheel N" : "wheel N";
    if (std::string e = Arguments(1, 1, form); !e.empty()) return e;
    int64_t notches = 0;
    // Zero is refused because it would turn nothing.
    if (!ParseInt(words_[1], -1000, 1000, notches) || notches == 0) {
      return std::string(form) + " needs a whole number of notches, -1000..1000 but not 0, not '" +
             words_[1] + "'";
    }
    // Sideways notches go into x, the others into y: `hwheel 2` sets x to 2, `wheel -3` sets y to
    // -3, which is up.
    ReplayStep step = Step(StepKind::kWheel);
    (sideways ? step.x : step.y) = static_cast<int>(notches);
    out_.push_back(step);
    return "";
  }

  std::string Wait() {
    if (std::string e = Arguments(1, 1, "wait MS"); !e.empty()) return e;
    ReplayStep step = Step(StepKind::kWait);
    if (!ParseInt(words_[1], 0, 2147483647, step.ms)) {
      return "wait needs a whole number of milliseconds, not '" + words_[1] + "'";
    }
    out_.push_back(step);
    return "";
  }

  std::string Shot() {
    if (std::string e = Arguments(1, 1, "shot FILE.bmp"); !e.empty()) return e;
    ReplayStep step = Step(StepKind::kShot);
    // The name is a single word, so one with a blank in it fails the argument count.
    step.file = words_[1];
    out_.push_back(step);
    return "";
  }

  const std::vector<std::string>& words_;
  int line_;
  std::vector<ReplayStep>& out_;
};

// `type TEXT`: TEXT is the rest of the line after one blank, taken as it is.
bool IsTypeLine(const std::string& line, size_t& textStart) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (line.compare(i, 4, "type") != 0) return false;
  i += 4;
  // A longer word such as `typed` is no type line; it goes on to LineParser and is reported as
  // unknown.
  if (i < line.size() && !IsBlank(line[i])) return false;
  // Only one blank is skipped, so two blanks after `type` leave one to be typed. A bare `type`
  // gives the end of the line, hence empty text.
  textStart = i < line.size() ? i + 1 : i;
  return true;
}

std::string ParseTypeLine(const std::string& text, int line, std::vector<ReplayStep>& out) {
  if (text.empty()) return "expected: type TEXT";
  std::vector<int> codes;
  // All codes are gathered before any step is added.
  if (!TextToKeyCodes(text, codes)) {
    return "type takes printable characters of the font (Latin-1) only";
  }
  for (int code : codes) {
    ReplayStep step;
    step.kind = StepKind::kKey;
    step.key = code;
    step.line = line;
    out.push_back(step);
  }
  return "";
}

}  // namespace

bool ParseReplayScript(const std::string& text, std::vector<ReplayStep>& steps,
                       ScriptError& error) {
  std::vector<ReplayStep> parsed;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline cuts at the line feed only; a carriage return left behind would stick to the last
    // word or be taken as typed text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string message;
    size_t textStart = 0;
    // Tested before splitting, which would lose the blanks of the text and cut it at a '#'.
    if (IsTypeLine(line, textStart)) {
      message = ParseTypeLine(line.substr(textStart), number, parsed);
    } else {
      const std::vector<std::string> words = SplitWords(line);
      // Blank and comment lines add no step but are counted, so reported numbers match the script.
      if (words.empty()) continue;
      message = LineParser(words, number, parsed).Parse();
    }
    if (!message.empty()) {
      error.line = number;
      error.message = message;
      return false;
    }
  }
  // Appends after whatever steps already holds. An `end` command does not stop the parse, so the
  // lines after it must be valid too.
  steps.insert(steps.end(), parsed.begin(), parsed.end());
  return true;
}
