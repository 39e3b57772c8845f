// Reads a whole file into memory in one go.
#pragma once

#include <string>

// Replaces `content` by the bytes of the file at `path`. false when the file
// cannot be opened or a read fails; `content` is then empty.
bool ReadWholeFile(const char* path, std::string& content);
