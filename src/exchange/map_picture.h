// The whole map picture as one 8-bit paletted PNG, pixel for pixel what the
// BMP series shows, drawn and written one band of slices at a time.
#pragma once

#include <cstdint>
#include <string>

#include "model/document.h"

// Drawn from the document alone, in buffers of its own. plain leaves out
// numbers, dots and outlines.
bool ExportMapPicture(const Document& d, const std::string& file, bool plain, std::string* error);

// The map's palette with 8-bit components, as the picture files store it.
void PictureColours(const Document& d, uint8_t out[256][3]);
