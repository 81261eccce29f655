// What a TMX map holds that the map files cannot: listed, so that nothing is
// left out without a word.
#pragma once

#include <string>
#include <vector>

#include "exchange/tmx_reading.h"

namespace tmx {

// One line for each kind of thing left out, with its count: object layers
// and objects other than the roads' and rivers' polylines, image layers,
// opacity and tint, properties the map files have no place for.
void ListLosses(const XMLElement* m, std::vector<std::string>& losses);

// "1 tile", "2 tiles", "3 properties".
std::string Things(int n, const std::string& one);

}  // namespace tmx
