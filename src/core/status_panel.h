/*
 * Declares the status panel's update and its six-digit bit text.
 */
#pragma once

#include <string>

#include "model/state.h"

std::string BitString6(int n);
void UpdateStatusPanel(State& s);
