#pragma once

#include <string>

#include "base/state.h"

void MainLoop(State& s);
void HandleMouseClick(State& s);
void DispatchCommand(State& s, int code);
// Asks before quitting; CANCEL sets QuitFlag back to 0.
void ConfirmQuit(State& s);
// Offers to save when anything is unsaved. False when the user chose to save
// and the save failed: the caller must not drop the map then.
bool CheckUnsavedChanges(State& s, const std::string& name);
// Asks, clears the three layers on CLEAR, and redraws the map at the current scroll.
void ClearMap(State& s);
void ShowCredits();
void AddNewTile(State& s);
void ShowModeCaption(const State& s);
