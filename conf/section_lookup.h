// Looking up one section without reading the whole of smb.conf.
#pragma once

#include <string>
#include <vector>

// The property lines that SambaConfFile::Init followed by
// GetSectionByName(name) would hand out, the same log lines included, but the
// file is read in blocks only up to the header that ends the first section
// whose name equals `name` ignoring case: the global section at the top of a
// file with 100,000 shares costs one block. A file that cannot be read gives
// no lines. A name that matches no header ("" when the file has headers, for
// instance) reads the whole file.
std::vector<std::string> ReadFirstSectionProperties(const char* name);
