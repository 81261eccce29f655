// A short message that closes by itself after some seconds, or on a key or click.
#pragma once

#include <string>

// Lines are separated by "|". On return message holds the text after its last "|".
void NoticeBox(std::string& message, double seconds);
