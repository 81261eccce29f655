// The map out of the editor and back, for the command line and for F9: where
// the map's files and the exchange formats meet, so neither includes the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/map_format.h"
#include "model/state.h"
#include "exchange/tmx_import.h"

// Loads NAME's three files as the editor does, but refuses instead of asking:
// a missing or damaged file gives false with the reason; what the editor
// would say in a box and go on (a true-colour sheet matched to the palette)
// goes to notes. extras gets what the map file holds beyond the document.
// Needs no kit: the document alone.
bool LoadMapQuietly(State& s, const std::string& name, MapFileExtras& extras, std::string* error,
                    std::vector<std::string>* notes);

// Writes the map LoadMapQuietly loaded as target: ".png" the whole picture,
// ".tmx" a TMX map with its tileset picture (the stored tile sheet's pixels),
// ".tmj" the same map in Tiled's JSON; ownTileset writes its tileset as a
// file of its own beside it (.tsx or .tsj). note gets what a TMX cannot show
// exactly, or "".
bool ExportMap(const State& s, const MapFileExtras& extras, const std::string& target, bool plain,
               std::string* error, std::string* note, bool ownTileset = false);
bool IsPictureTarget(const std::string& target);
// A Tiled map: .tmx, or .tmj (its JSON form).
bool IsTmxTarget(const std::string& target);

// Writes NAME.bin, NAME.pal and NAME.bmp as one step. Without force an
// existing one is not replaced: false with the file named.
bool WriteImportedMap(const std::string& name, const ImportedMap& map, bool force,
                      std::string* error);

// NAME.png and NAME.tmx (with NAME-tiles.png) of the map as it stands, unsaved
// edits included. On failure false with the file
// and the reason.
// replaced gets the files left new after a failure that could not be undone.
bool ExportFromEditor(State& s, std::string& file, std::string& why,
                      std::vector<std::string>* replaced = nullptr);

// F9: ExportFromEditor with the screen kept, then a notice naming the files,
// or a box saying which file was not written and why (and which are new, when
// the old ones could not all be put back).
void ExportMapFiles(State& s);
