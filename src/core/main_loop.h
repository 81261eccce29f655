#pragma once

#include <string>

#include "base/state.h"

void MainLoop(State& s);
void HandleMouseClick(State& s);
void DispatchCommand(State& s, int code);
void ConfirmQuit(State& s, int& quitFlag);
// Offers to save when anything is unsaved. False when the user chose to save
// and the save failed: the caller must not drop the map then.
bool CheckUnsavedChanges(State& s, const std::string& name);
void ClearMap(State& s, int scrollX, int scrollY);
void ShowCredits();
void AddNewTile(State& s);
void ShowModeCaption(const State& s);
