/*
 * Asks only when FileOfAnotherOwner finds a file, and treats every answer but the first button as
 * a refusal.
 */
#include "screens/owner_question.h"

#include "platform/safe_files.h"
#include "screens/button_box.h"

bool MayTakeFilesOver(const std::vector<std::string>& files) {
  std::string file, owner;
  if (!FileOfAnotherOwner(files, file, owner)) return true;
  return ButtonBox({file + " belongs to " + owner + ".", "Saving makes it yours. Save anyway?", ""},
                   {" SAVE ", "CANCEL"}) == 1;
}
