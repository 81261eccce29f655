#pragma once

#include <string>

#include "base/state.h"

void MainLoop(State& s);
void HandleMouseClick(State& s);
void DispatchCommand(State& s, int code);
void ConfirmQuit(State& s, int& quitFlag);
void CheckUnsavedChanges(State& s, const std::string& name);
void ClearMap(State& s, int scrollX, int scrollY);
void ShowCredits();
void AddNewTile(State& s);
void ShowModeCaption(const State& s);
