// The replay script language: what each line becomes, and which lines are refused.
#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "platform/replay_script.h"

namespace {

// On a refused script this reports the parser's line and message but still returns, with an empty
// list, since ASSERT cannot be used in a function that returns a value. Callers therefore check
// the size before they index.
std::vector<ReplayStep> Parse(const std::string& text) {
  std::vector<ReplayStep> steps;
  ScriptError error;
  EXPECT_TRUE(ParseReplayScript(text, steps, error))
      << "line " << error.line << ": " << error.message;
  return steps;
}

TEST(ReplayScript, EveryStepKind) {
  const std::vector<ReplayStep> s = Parse(
      "# a comment line\n"
      "\n"
      "move 10 20\n"
      "press\n"
      "press right   # trailing comment\n"
      "release\n"
      "click 799 599 both\n"
      "key Esc\n"
      "ctrl down\n"
      "ctrl up\n"
      "wait 1500\n"
      "shot out.bmp\n"
      "end\n"
      "shift down\n"
      "wheel 3\n"
      "wheel -1\n"
      "hwheel -2\n");
  ASSERT_EQ(s.size(), 17u);
  EXPECT_EQ(s[0].kind, StepKind::kMove);
  EXPECT_EQ(s[0].x, 10);
  EXPECT_EQ(s[0].y, 20);
  EXPECT_EQ(s[0].line, 3);
  EXPECT_EQ(s[1].kind, StepKind::kPress);
  // Buttons are a bit mask: left is 1 and also the default for a bare press, right is 2, and both
  // is 3.
  EXPECT_EQ(s[1].buttons, 1);
  EXPECT_EQ(s[2].buttons, 2);
  EXPECT_EQ(s[3].kind, StepKind::kRelease);
  // click: move, press, release, all from line 7
  EXPECT_EQ(s[4].kind, StepKind::kMove);
  EXPECT_EQ(s[4].x, 799);
  EXPECT_EQ(s[4].y, 599);
  EXPECT_EQ(s[5].kind, StepKind::kPress);
  EXPECT_EQ(s[5].buttons, 3);
  EXPECT_EQ(s[6].kind, StepKind::kRelease);
  EXPECT_EQ(s[6].line, 7);
  EXPECT_EQ(s[7].kind, StepKind::kKey);
  EXPECT_EQ(s[7].key, 27);
  EXPECT_EQ(s[8].kind, StepKind::kCtrl);
  EXPECT_TRUE(s[8].down);
  EXPECT_FALSE(s[9].down);
  EXPECT_EQ(s[10].kind, StepKind::kWait);
  EXPECT_EQ(s[10].ms, 1500);
  EXPECT_EQ(s[11].kind, StepKind::kShot);
  EXPECT_EQ(s[11].file, "out.bmp");
  EXPECT_EQ(s[12].kind, StepKind::kEnd);
  // Lines after end are still parsed and kept as steps; end is a step like the others, not a stop
  // for the parser.
  EXPECT_EQ(s[13].kind, StepKind::kShift);
  EXPECT_TRUE(s[13].down);
  // Wheels: y notches down, x notches right.
  const int wheel[][2] = {{0, 3}, {0, -1}, {-2, 0}};
  // wheel and hwheel share one step kind and differ only in the axis they fill, the other staying
  // 0.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s[14 + i].kind, StepKind::kWheel);
    EXPECT_EQ(s[14 + i].x, wheel[i][0]) << "line " << s[14 + i].line;
    EXPECT_EQ(s[14 + i].y, wheel[i][1]) << "line " << s[14 + i].line;
  }
}

TEST(ReplayScript, TypeMakesOneKeyPerCharacterOfTheRestOfTheLine) {
  // In type, # is text and does not start a comment, and the \r of the line ending is dropped. The
  // two bytes C3 A9 are one UTF-8 character, 3 * 64 + 41 = 233, so the line gives six steps.
  const std::vector<ReplayStep> s = Parse("type a #1 \xC3\xA9\r\n");
  const std::vector<int> want = {'a', ' ', '#', '1', ' ', 233};
  ASSERT_EQ(s.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(s[i].kind, StepKind::kKey);
    EXPECT_EQ(s[i].key, want[i]) << "character " << i;
    EXPECT_EQ(s[i].line, 1);
  }
}

// Names match in either case, but a single character keeps its own. One digit is that character,
// so "5" gives '5', while a longer number such as "13" is taken as the key code itself.
TEST(ReplayScript, KeyNamesCharactersAndCodes) {
  const struct {
    const char* word;
    int code;
  } cases[] = {
      {"Esc", 27},      {"Enter", 13},   {"Tab", 9},       {"ShiftTab", 1015}, {"Space", 32},
      {"Backspace", 8}, {"Up", 1072},    {"Down", 1080},   {"Left", 1075},     {"Right", 1077},
      {"PgUp", 1073},   {"PgDn", 1081},  {"Home", 1071},   {"End", 1079},      {"Ins", 1082},
      {"Del", 1083},    {"F5", 1063},    {"F6", 1064},     {"F7", 1065},       {"F8", 1066},
      {"esc", 27},      {"pgdn", 1081},  {"a", 'a'},       {"Z", 'Z'},         {"5", '5'},
      {"-", '-'},       {"1072", 1072},  {"13", 13},       {"\xC3\xBF", 255},
  };
  for (const auto& c : cases) {
    const std::vector<ReplayStep> s = Parse(std::string("key ") + c.word + "\n");
    ASSERT_EQ(s.size(), 1u) << c.word;
    EXPECT_EQ(s[0].key, c.code) << c.word;
  }
}

// Coordinates run from 0 to 799 and 0 to 599, so 800 and 600 are the first values refused. "key #"
// fails for want of a name, because outside type the # begins a comment. Extra words are refused
// as well as missing ones.
TEST(ReplayScript, ErrorsNameTheirLine) {
  const struct {
    const char* script;
    int line;
    const char* words;  // part of the message
  } cases[] = {
      {"jump 1 2\n", 1, "unknown command 'jump'"},
      {"key Enter\n\nmove 10\n", 3, "move X Y"},
      {"move 800 0\n", 1, "x must be"},
      {"move 0 600\n", 1, "y must be"},
      {"move -1 0\n", 1, "x must be"},
      {"move 1 2 3\n", 1, "move X Y"},
      {"move 1x 2\n", 1, "x must be"},
      {"press middle\n", 1, "left, right or both"},
      {"click 5 5 up\n", 1, "left, right or both"},
      {"release left\n", 1, "release"},
      {"key\n", 1, "key NAME"},
      {"key Escape\n", 1, "unknown key 'Escape'"},
      {"key #\n", 1, "key NAME"},
      {"key 99999\n", 1, "unknown key"},
      {"# ok\ntype\n", 2, "type TEXT"},
      {"type \xE2\x82\xAC\n", 1, "Latin-1"},
      {"ctrl sideways\n", 1, "ctrl down|up"},
      {"shift\n", 1, "shift down|up"},
      {"wheel\n", 1, "wheel N"},
      {"wheel 0\n", 1, "not 0"},
      {"hwheel 1.5\n", 1, "hwheel N needs a whole number"},
      {"wheel 1001\n", 1, "-1000..1000"},
      {"wait\n", 1, "wait MS"},
      {"wait -5\n", 1, "milliseconds"},
      {"wait soon\n", 1, "milliseconds"},
      {"shot\n", 1, "shot FILE"},
      {"shot a.bmp b.bmp\n", 1, "shot FILE"},
      {"end now\n", 1, "end"},
  };
  for (const auto& c : cases) {
    // One step is put in beforehand, so the size check below notices both a cleared list and an
    // appended one. In the "move 10" case a valid key line comes before the error, and its step
    // must not reach the caller either.
    std::vector<ReplayStep> steps(1);
    ScriptError error;
    EXPECT_FALSE(ParseReplayScript(c.script, steps, error)) << c.script;
    EXPECT_EQ(error.line, c.line) << c.script;
    EXPECT_NE(error.message.find(c.words), std::string::npos)
        << c.script << " gave: " << error.message;
    EXPECT_EQ(steps.size(), 1u) << "steps must be left alone on an error";
  }
}

TEST(ReplayScript, ACommandNameIsAWholeWord) {
  std::vector<ReplayStep> steps;
  ScriptError error;
  EXPECT_FALSE(ParseReplayScript("typewriter\n", steps, error));
  EXPECT_FALSE(ParseReplayScript("moved 1 2\n", steps, error));
  EXPECT_TRUE(ParseReplayScript("  \t# indented comment\n   end\n", steps, error));
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].line, 2);
}

// Accepted text is UTF-8 whose characters lie in 32..126 or 160..255, one code each. C3 BF decodes
// to 3 * 64 + 63 = 255. C1 81 would decode to 65, but is refused because 'A' must be written as
// one byte.
TEST(KeyCodes, TextKeepsToTheFontsCharacters) {
  const struct {
    const char* text;
    bool ok;
    std::vector<int> codes;
  } cases[] = {
      {"Az~ ", true, {'A', 'z', '~', ' '}},
      {"\xC2\xA0\xC3\xBF", true, {160, 255}},   // no-break space, y with diaeresis
      {"\x7F", false, {}},                      // DEL
      {"\x09", false, {}},                      // tab is a key, not text
      {"\xC2\x80", false, {}},                  // C1 control
      {"\xC1\x81", false, {}},                  // overlong 'A'
      {"\xC3", false, {}},                      // cut short
      {"\xC3\x41", false, {}},                  // bad continuation
      {"\xE2\x82\xAC", false, {}},              // euro sign: beyond Latin-1
  };
  for (const auto& c : cases) {
    // The marker -7 shows that codes are appended after what the list already holds, and that
    // refused text leaves the list as it was.
    std::vector<int> codes{-7};
    EXPECT_EQ(TextToKeyCodes(c.text, codes), c.ok) << c.text;
    std::vector<int> want{-7};
    want.insert(want.end(), c.codes.begin(), c.codes.end());
    EXPECT_EQ(codes, want) << c.text;
  }
}

}  // namespace
