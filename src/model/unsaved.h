// Whether anything the map's files hold would be lost: the one test behind
// every "save first?" question and the unsaved mark. It compares the document
// with the one its files held when last loaded or saved.
#pragma once

#include <cstdint>
#include <vector>

#include "model/map_format.h"
#include "model/state.h"

// Compares the map with the saved one: the three layers, every header value
// (size, cell size, numbering, view toggles, aHex, tile count, grain), the
// tile pictures and the palette, overlay colours included. A blank map that
// was never saved counts as unsaved.
bool AnythingUnsaved(const State& s);

// Takes the map as it stands as the saved one (what a save that wrote every
// file leaves behind).
void MarkAsSaved(State& s);
// The map as loaded from a file with these header words as stored: a header
// word as stored matches its value as loaded (a stored 0 that became the
// default) as well as itself.
void RememberLoadedMap(State& s, const MapFileExtras& stored);
// A map no file holds (the blank map): unsaved until saved.
void ForgetSavedMap(State& s);
// The tile pictures and the palette as loaded (after a tile sheet load), or
// the palette alone (after it was written to the map's palette file).
void RememberSavedPictures(State& s);
void RememberSavedPalette(State& s);
