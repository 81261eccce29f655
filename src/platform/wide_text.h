// Names and texts are UTF-8 in the program and UTF-16 in Windows' wide calls.
#pragma once

#include <string>

// length -1: up to the terminating zero, which is left out.
std::string Utf8FromWide(const wchar_t* text, int length = -1);
std::wstring WideFromUtf8(const std::string& text);
