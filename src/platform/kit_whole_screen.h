// The whole drawing page at once: clipping to it, and keeping it in a block
// while something else is drawn there.
#pragma once

#include "platform/kit.h"

inline void ClipToWholeScreen() { SetClip(0, 0, kScreenW, kScreenH); }
// The whole drawing page into a block, and back at (0, 0) under the current clip.
inline void SaveWholeScreen(int block) { SaveRectToXms(0, 0, kScreenW - 1, kScreenH - 1, block); }
inline void RestoreWholeScreen(int block) { RestoreRectFromXms(0, 0, block); }
