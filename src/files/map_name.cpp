// The map's base name: "default.map", the name dialog and Make Default.
#include "files/map_name.h"

#include <cstdint>
#include <vector>

#include "model/numbers.h"
#include "screens/button_box.h"
#include "platform/dos_helpers.h"
#include "screens/edit_field.h"
#include "screens/screen_guard.h"
#include "platform/kit.h"
#include "platform/safe_files.h"

namespace {

const char* const kDefaultsFile = "default.map";
const char* const kBuiltInName = "maptiles";
const char* const kNameCharacters =
    "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm012345689";

constexpr size_t kLongestName = 8;           // what the name dialog keeps
const char* const kLetterOrDigit =
    "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm0123456789";

// The name is joined to extensions in the current folder, so it is held to
// what the name dialog makes: letters and digits, 8 at most, blanks at the
// end (not part of the file names). No path, wildcard, control character or
// leading dot (a hidden file the next start would not find) gets through.
// Empty when the name may be used, else why not.
std::string WhyNotAName(const std::string& name) {
  const size_t last = name.find_last_not_of(' ');
  if (last == std::string::npos) return "it names no map";
  const std::string core = name.substr(0, last + 1);
  if (core.size() > kLongestName) return "it is longer than 8 characters";
  if (core[0] == '.') return "it starts with a dot";
  if (core.find_first_not_of(kLetterOrDigit) != std::string::npos)
    return "it holds more than letters and digits";
  return "";
}

// The name as a box line: control characters shown as '?', cut to fit.
std::string Printable(const std::string& name) {
  std::string shown;
  for (char c : name.substr(0, 30)) shown += (c >= ' ' && c <= '~') ? c : '?';
  return name.size() > 30 ? shown + "..." : shown;
}

}  // namespace

std::string ReadTextItem(const std::string& line) {
  size_t at = line.find_first_not_of(" \t\n");
  if (at == std::string::npos) return "";
  if (line[at] == '"') {
    size_t close = line.find('"', at + 1);
    return line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
  }
  size_t end = line.find_first_of(",\r\n", at);
  std::string item = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
  size_t last = item.find_last_not_of(' ');
  return last == std::string::npos ? "" : item.substr(0, last + 1);
}

DefaultsName ReadDefaultsName() {
  if (!FileExists(kDefaultsFile)) return {kBuiltInName, "", ""};
  std::vector<uint8_t> bytes;
  if (ReadFileCapped(kDefaultsFile, kDefaultsFileLimit, bytes, nullptr) != ReadFault::kNone) {
    return {kBuiltInName, "", "it could not be read"};
  }
  std::string name = ReadTextItem(std::string(bytes.begin(), bytes.end()));
  std::string why = WhyNotAName(name);
  if (!why.empty()) return {kBuiltInName, name, why};
  return {name, "", ""};
}

void TellRefusedDefaultsName(const DefaultsName& d) {
  if (!d.why.empty()) {
    const std::string shown = d.refused.empty() ? "" : "\"" + Printable(d.refused) + "\"";
    ButtonBox({"Map name in default.map not used", shown, d.why,
               std::string("Starting with ") + kBuiltInName, ""},
              {"  OK  "});
  }
}

void InputMapName(State& s, std::string& name) {
  ModalScreen screen(s.ScreenXms);
  DrawDialogPanel(300);
  DrawText(320, 216, "Input Map Name ", 4, 3);
  DrawText(320, 232, "Excluding Path and extension ", 4, 3);

  name = FixedText(name, 8);
  const std::string before = name;
  int key = 0;
  EditField(name, kNameCharacters, key, 340, 248);
  if (name.find_first_not_of(' ') == std::string::npos) name = before;
}

void MakeDefaultDialog(State&, const std::string& name) {
  int choice = ButtonBox({"Set " + name, "To load when Orbeln initializes?", ""},
                         {"  YES  ", " CANCEL"});
  if (choice != 1) return;
  std::string line = name + "\r\n";
  std::string error;
  if (!WriteFileSafely(kDefaultsFile, std::vector<uint8_t>(line.begin(), line.end()), &error)) {
    ButtonBox({"Default not set", std::string(kDefaultsFile) + " was not written:", error, ""},
              {"  OK  "});
  }
}
