#pragma once

#include <string>

#include "core/state.h"

std::string BitString6(int n);
void UpdateStatusPanel(State& s);
