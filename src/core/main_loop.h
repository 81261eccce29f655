#pragma once

#include <string>

#include "base/state.h"
#include "core/edit_history.h"

void MainLoop(State& s);
void HandleMouseClick(State& s, EditHistory& history);
void DispatchCommand(State& s, int code);
// A command as the menu runs it: one step of the edit history.
void RunCommand(State& s, EditHistory& history, int code);
// A key as the main loop takes it (-1: none): Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo; other keys act as one step of the history.
void RunKey(State& s, EditHistory& history, int key);
// Whether the map layers differ from the image last saved or loaded.
bool MapUnsaved(const State& s);
void ConfirmQuit(State& s, int& quitFlag);
void CheckUnsavedChanges(State& s, const std::string& name);
void ClearMap(State& s, int scrollX, int scrollY);
void ShowCredits();
void AddNewTile(State& s);
void ShowModeCaption(const State& s);
