// The whole map written as a series of 800 x 600 BMP pictures.
#pragma once

#include <string>
#include <vector>

#include "model/state.h"

std::string SliceFileName(int n);   // Screen01.bmp .. Screen99.bmp, Screen100.bmp ..
// The names of every picture ExportAllSlices writes for the map, in order.
std::vector<std::string> SliceFileNames(const State& s);
// Draws slice (sx, sy) of the map picture on the whole drawing page.
void DrawMapSlice(State& s, int sx, int sy);
// Draws slice (sx, sy) on the screen and writes it as picture n; false on a write error.
bool ExportMapScreens(State& s, int sx, int sy, int n, std::string* error);
// Writes every slice, column of slices by column; false on the first failure,
// with the picture's name and why.
bool ExportAllSlices(State& s, std::string& failedFile, std::string& error);
