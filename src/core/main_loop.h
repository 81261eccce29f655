#pragma once

#include <string>

#include "model/state.h"
#include "core/edit_history.h"

void MainLoop(State& s);
void HandleMouseClick(State& s, EditHistory& history);
// True when the command replaced the map (Load).
bool DispatchCommand(State& s, int code);
// A command as the menu runs it: one step of the edit history.
void RunCommand(State& s, EditHistory& history, int code);
// A key as the main loop takes it (-1: none): Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo; other keys act as one step of the history.
void RunKey(State& s, EditHistory& history, int key);
// Asks before quitting; CANCEL sets QuitFlag back to 0.
void ConfirmQuit(State& s);
// Offers to save when anything is unsaved. False when the user chose to save
// and the save failed, or chose CANCEL (offered when cancellable): the caller
// must not drop the map then.
bool CheckUnsavedChanges(State& s, const std::string& name, bool cancellable = false);
// Asks, clears the three layers on CLEAR, and redraws the map at the current scroll.
void ClearMap(State& s);
void ShowCredits();
void AddNewTile(State& s);
void ShowModeCaption(const State& s);
