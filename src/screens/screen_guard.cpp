/*
 * The destructor body runs before saved_ is destroyed, so the waiting comes first.
 */
#include "screens/screen_guard.h"

#include "platform/dos_helpers.h"

ModalScreen::~ModalScreen() {
  WaitButtonsUp();
  DiscardKeys();
}
