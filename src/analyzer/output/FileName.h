#pragma once

#include <string>

// File names on Linux are bytes and need not be valid UTF-8. Text outputs that must be
// UTF-8 (JSON, CSV) carry the name with each invalid byte replaced by U+FFFD, and beside it
// the exact bytes in hexadecimal, so that the name can always be recovered.
bool isValidUtf8 (const std::string& bytes);
std::string withInvalidUtf8Replaced (const std::string& bytes);
std::string hexOfBytes (const std::string& bytes); // lower case, two digits a byte
