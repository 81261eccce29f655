/*
 * Makes both slash and backslash count as folder separators here.
 */
#include "platform/path_names.h"

const char* const kFolderSeparators = "/\\";
