// Generated smb.conf files for the benchmarks: a global section and any
// number of shares, the same bytes for the same share count on every run.
#pragma once

#include <string>

namespace bench {

// The name of share `index` (1-based) of a generated file: "share000042".
std::string GeneratedShareName(int index);

// A file with a global section and `shareCount` shares. Every share has a
// path, a comment, "read only", "inherit acls" and two more parameters; the
// file mixes "#" and ";" comments, blank lines, tab and blank indentation,
// and some "key=value" lines without blanks, as hand-kept files do.
std::string GenerateSmbConf(int shareCount);

}  // namespace bench
