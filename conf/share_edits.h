// The one place that turns "set this parameter of this share", "add this
// share" and "remove this share" into the lines of smb.conf to edit, and
// that tells whether the edited file is served as asked. Every byte outside
// the edited lines stays as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conf/content_pieces.h"
#include "conf/samba_configuration.h"
#include "conf/samba_parameters.h"

// A share parameter and the value Samba is to take for it: the text itself,
// or "Yes" or "No" for a boolean.
struct ParameterSetting {
  SambaParameter parameter;
  std::string value;
};

// A change of smb.conf: stretches of its bytes and what takes the place of
// each, in file order, none overlapping. The new content is never joined
// into one string unless a reading asks for it: it is written as pieces of
// the old bytes and the new lines.
class SmbConfEdits {
 public:
  struct Edit {
    size_t begin;
    size_t end;
    std::string replacement;
  };

  void Add(size_t begin, size_t end, std::string replacement);
  const std::vector<Edit>& Edits() const { return edits_; }
  // Whether the new content is the old one.
  bool ChangesNothing(std::string_view old) const;
  // The new content as pieces of `old` and of the replacements, which must
  // outlive it.
  ContentPieces Pieces(std::string_view old) const;
  // The new content in one string.
  std::string Applied(std::string_view old) const { return Applied(old, 0, old.size()); }
  // What the bytes [begin, end) of `old` become; every edit lies inside them.
  std::string Applied(std::string_view old, size_t begin, size_t end) const;
  // Whether every edit lies inside the bytes [begin, end); an insertion may
  // stand at `end`.
  bool Inside(size_t begin, size_t end) const;

 private:
  std::vector<Edit> edits_;
};

// smb.conf with every line of `share` that sets one of the parameters, under
// any of its names, given the new value: each line keeps its own name and
// layout up to its value, and an inverted synonym gets the inverted value. A
// parameter that no line of the share sets gets a new line after the share's
// last header or parameter line. `share` indexes conf.shares, read from
// `smbConf`; the share must have no line in an included file.
SmbConfEdits WithParametersSet(std::string_view smbConf, const SambaConfiguration& conf, size_t share,
                               const std::vector<ParameterSetting>& settings);

// smb.conf with a new section at its end: an empty line, the header of
// `name`, and one line per setting in the given order.
SmbConfEdits WithShareAdded(std::string_view smbConf, std::string_view name,
                            const std::vector<ParameterSetting>& settings);

// smb.conf without the sections of `share`: their headers, parameter lines
// and blank lines go, their "#" comment lines stay.
SmbConfEdits WithShareRemoved(std::string_view smbConf, const SambaConfiguration& conf, size_t share);

// Why Samba would not serve `after` as asked, compared with `before`, or ""
// when it would: the share named `shareName` holds exactly `settings` (or,
// when `settings` is null, is gone), every other share and the global
// parameters are as they were, and the file is not refused where it was
// loaded before.
std::string WhyNotServedAsAsked(const SambaConfiguration& before, const SambaConfiguration& after,
                                std::string_view shareName, const std::vector<ParameterSetting>* settings);
