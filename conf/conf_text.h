// Text rules of the smb.conf format shared by every layer: what a blank is,
// how text is trimmed, how a property line is cut into key and value, and how
// section names are compared without regard to letter case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Bytes 1 to 32 (space, tab, carriage return, line feed and the other control
// characters) are blanks. Bytes 128 to 255 are text.
inline bool IsBlankByte(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

// The text up to its first NUL byte, without the blanks at both ends.
// A view into `text`; nothing is copied.
std::string_view TrimmedView(std::string_view text);

// Trims `text` in place (see TrimmedView) and returns a copy of the result.
std::string trim(std::string& text);

// The one rule that cuts a property line into key and value, used for share
// and global parameters alike: the key is the text before the first "=", the
// value the text after it, both trimmed. "path=/srv" gives "path" and "/srv";
// "=x" gives "" and "x". Returns {key, value}, or an empty vector when the
// line holds no "=".
std::vector<std::string> SplitProperty(std::string line);

// Whole-string comparison that folds the ASCII letters only, as strcasecmp
// does in the C locale.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Samba takes a section headed "global" or "globals" for its global section,
// never for a share, ignoring letter case and blanks ("[ Global ]").
bool IsGlobalSectionName(std::string_view name);
