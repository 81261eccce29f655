#pragma once

#include <string>

#include "base/state.h"

std::string BitString6(int n);
void UpdateStatusPanel(State& s);
