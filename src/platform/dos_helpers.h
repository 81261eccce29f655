// File, directory and keyboard questions answered by the platform's services.
#pragma once

#include <string>

// -1 when a regular, non-hidden file matches name (wildcards * and ? allowed in
// the last path part); directories and hidden files count as absent.
int FileExists(const std::string& name);

// The full path of the current folder.
std::string CurrentDirectory();

// The keyboard shift state; bit 2 (value 4) while Ctrl is held.
int ShiftState();

// The closing ritual of every modal dialog: wait until no mouse button is down,
// then discard every waiting key.
void WaitButtonsUp();
void DiscardKeys();
