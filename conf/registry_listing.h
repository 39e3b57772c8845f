// Samba's registry configuration (the key HKLM\Software\Samba\smbconf of
// registry.tdb) as `net conf list` prints it: smb.conf text of a fixed form.
//
//   [global]
//   <TAB>workgroup = SALES
//   <BLANK LINE>
//   [data]
//   <TAB>path = /srv/data
//
// Unlike a line of smb.conf, a value is printed exactly as the registry holds
// it and Samba takes it so: leading and trailing blanks and runs of blanks
// stay, a backslash at its end continues nothing, "#" and ";" start no
// comment. Names are verbatim too: "[a  b]" is another share than "[a b]".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RegistryParameterLine {
  std::string_view name;   // as the registry holds it
  std::string_view value;  // verbatim
  size_t begin = 0;        // the line's first byte in the listing
  size_t end = 0;          // just past its line feed
};

struct RegistrySection {
  std::string_view name;  // verbatim, between "[" and the last "]"
  size_t begin = 0;       // its header line's first byte
  std::vector<RegistryParameterLine> lines;
};

// The sections of a listing, in its order. Lines of another form (none that
// net prints) are passed over.
std::vector<RegistrySection> ParseRegistryListing(std::string_view listing);

// Where a reading gets the registry's listing. A reading asks only once it
// finds that Samba reads the registry (include = registry, registry shares =
// yes, config backend = registry), and at most once.
class RegistrySource {
 public:
  virtual ~RegistrySource() = default;
  // The listing, or nothing with `problem` saying why it could not be had.
  virtual std::optional<std::string> List(std::string& problem) = 0;
};

// A source that hands out a listing given to it: a listing read once under
// the change lock, read again for a change's new content; or a test's own.
class FixedRegistry : public RegistrySource {
 public:
  explicit FixedRegistry(std::optional<std::string> listing, std::string problem = "")
      : listing_(std::move(listing)), problem_(std::move(problem)) {}
  std::optional<std::string> List(std::string& problem) override {
    if (!listing_) problem = problem_;
    return listing_;
  }

 private:
  std::optional<std::string> listing_;
  std::string problem_;
};
