/*
 * Asks for a map name, offers to make a name the one loaded at start, and explains why a stored
 * name was refused. InputMapName edits the caller's string in place, while MakeDefaultDialog
 * writes to kDefaultsFile only after a YES and the question about taking files over.
 */
#include "screens/map_name_dialogs.h"

#include "model/numbers.h"
#include "platform/kit.h"
#include "screens/button_box.h"
#include "screens/edit_field.h"
#include "screens/owner_question.h"
#include "screens/screen_guard.h"

namespace {

// The name dialog's characters: the 7 is not among them, so the dialog takes
// the same names as always.
const char* const kNameCharacters =
    "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm012345689";

// The name as a box line: control characters shown as '?', cut to fit.
std::string Printable(const std::string& name) {
  // At most 30 characters of the name are shown, followed by "..." when it is longer.
  std::string shown;
  for (char c : name.substr(0, 30)) shown += (c >= ' ' && c <= '~') ? c : '?';
  return name.size() > 30 ? shown + "..." : shown;
}

}  // namespace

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

  // EditField takes its width from the text it is given, so the name is brought to 8 characters
  // first.
  name = FixedText(name, 8);
  const std::string before = name;
  int key = 0;
  EditField(name, kNameCharacters, key, 340, 248);
  // An entry left blank means no new name: the one from before the edit comes back.
  if (name.find_first_not_of(' ') == std::string::npos) name = before;
}

void MakeDefaultDialog(State&, const std::string& name) {
  int choice = ButtonBox({"Set " + name, "To load when Orbeln initializes?", ""},
                         {"  YES  ", " CANCEL"});
  // The order matters: the question about taking the file over comes only after a YES.
  if (choice != 1 || !MayTakeFilesOver({kDefaultsFile})) return;
  std::string error;
  if (!WriteDefaultsName(name, &error)) {
    ButtonBox({"Default not set", std::string(kDefaultsFile) + " was not written:", error, ""},
              {"  OK  "});
  }
}
