// The map's base name: "default.map", the name dialog and Make Default.
#include "files/map_name.h"

#include <cstdint>
#include <vector>

#include "base/numbers.h"
#include "dialogs/button_box.h"
#include "dialogs/dos_helpers.h"
#include "dialogs/edit_field.h"
#include "dialogs/screen_guard.h"
#include "platform/kit.h"
#include "platform/safe_files.h"

namespace {

const char* const kDefaultsFile = "default.map";
const char* const kBuiltInName = "maptiles";
const char* const kNameCharacters =
    "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm012345689";
constexpr size_t kDefaultsLimit = 4096;   // one short line is all that matters

// The name is joined to extensions in the current folder: it must not lead
// anywhere else. A NUL would end the path before its extension.
bool SafeBaseName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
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

std::string ReadDefaultsFile() {
  if (!FileExists(kDefaultsFile)) return kBuiltInName;
  std::vector<uint8_t> bytes;
  if (ReadFileCapped(kDefaultsFile, kDefaultsLimit, bytes, nullptr) != ReadFault::kNone) {
    return kBuiltInName;
  }
  std::string name = ReadTextItem(std::string(bytes.begin(), bytes.end()));
  return SafeBaseName(name) ? name : kBuiltInName;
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
