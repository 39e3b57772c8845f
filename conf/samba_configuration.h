// smb.conf as Samba reads it: the global parameters and every share's
// effective parameters, each with the line it came from.
//
// The reader walks the file the way Samba does:
//  - "[global]" and "[globals]", in any letter case and with blanks anywhere,
//    head the global section; lines before the first header are global too;
//  - parameter names are looked up ignoring case and blanks, with synonyms
//    and inverted synonyms (samba_parameters.h); the last line wins;
//  - a share starts with the values the global section has given so far,
//    over Samba's built-in defaults; a header naming an existing share (case
//    ignored) goes on with that share;
//  - "copy = NAME" takes over, from an earlier share at that point, the
//    values of the parameters that the share has not set itself;
//  - "include = FILE" reads FILE at that point, its headers included; a name
//    with a "%" substitution is left unread;
//  - a line ending in a backslash goes on on the next line; "#" and ";"
//    start comment lines; runs of blanks inside a value or name count as one;
//  - a boolean is kept as "Yes" or "No", a list as its elements written the
//    one plain way (samba_lists.h), an integer as the decimal of the int
//    Samba takes, so that equal texts are equal values.
// Lines that make Samba refuse the whole file (a boolean that is no boolean
// word, a copy of an unknown share or of itself, an empty parameter name, a
// header without "]") are read as absent and noted as fatal problems.
//
// Samba's registry (registry_listing.h) is read when the file turns it on,
// from the global section of smb.conf or of a file it includes, and only
// then (the listing is asked for once):
//  - "include = registry" reads the registry's global sections at that point,
//    like an included file, and turns registry shares on ("include =
//    registry" in a share makes Samba refuse the file);
//  - "registry shares = yes" turns them on; the last line that sets it wins;
//  - "config backend = registry" drops everything read so far, reads the
//    registry's global sections and turns registry shares on; the rest of the
//    files is not read.
// With registry shares on, the registry's shares follow the file's once it
// is read, with the defaults that the global section has given by then; a
// share of a name that the file holds too (letter case ignored) goes on
// there, like a later section of it: the registry's values win.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conf/read_whole_file.h"
#include "conf/registry_listing.h"
#include "conf/samba_parameters.h"

// A logical line (a line and the lines that continue it) in one of the files.
struct LineOrigin {
  int file = -1;     // index into SambaConfiguration::files; -1: no line
  size_t begin = 0;  // its first byte
  size_t end = 0;    // just past its last line feed, or the end of the file
};

struct EffectiveValue {
  std::string_view text;  // the value as Samba takes it (see above)
  LineOrigin origin;      // file -1: Samba's built-in default
  bool set = false;       // false: Samba has no value for it
};

// A line of smb.conf in a share's section that sets a parameter the classes
// expose, or copies or includes.
struct ParameterLine {
  size_t share = 0;  // index into SambaConfiguration::shares
  ParameterRow row;
  LineOrigin origin;
  size_t equals = 0;  // offset of its first "=" in its file
};

// A stretch of one file that belongs to a share: from its header line to
// the next header line of that file, or the end of the file.
struct SectionRange {
  size_t share = 0;  // index into SambaConfiguration::shares
  int file = 0;
  size_t begin = 0;
  size_t end = 0;
};

struct ConfShare {
  // As its first header writes it, blank runs as one; a view into the file
  // or into the configuration's own texts, valid while the configuration is.
  std::string_view name;
  std::array<EffectiveValue, kShareParameterCount> values;
  // The last header or parameter line of the share in smb.conf: where a new
  // parameter line goes.
  LineOrigin lastLine;
  // Some header or line of the share is in an included file.
  bool inIncludedFile = false;
  // Which parameters a line of the share itself has set: "copy" leaves them.
  std::array<bool, kShareParameterCount> setHere{};
  // A header of the share is in smb.conf or a file it includes.
  bool inFile = false;
  // The share's section in SambaConfiguration::registrySections, or -1.
  int registrySection = -1;

  const EffectiveValue& Value(SambaParameter parameter) const {
    return values[static_cast<size_t>(parameter)];
  }
};

// Where a partial reading for a change can be taken up again on the changed
// content: the start of a line of smb.conf before which the change alters
// nothing, and what the reader knew there. A change reads its new content
// back from this line on instead of from the start.
struct ResumePoint {
  bool valid = false;
  size_t at = 0;  // the line's first byte in smb.conf
  std::array<EffectiveValue, kGlobalParameterCount> global;
  std::array<EffectiveValue, kShareParameterCount> defaults;
  size_t problems = 0;  // how many of the reading's problems come before it
  size_t fatalProblems = 0;
  bool skipping = false;  // in a share that the partial reading passes over
  // The header that follows the share's last section, when there is one and
  // no line from there on is a problem: a reading from `at` on can stop
  // there and take what the rest of the file sets from this reading.
  bool hasTail = false;
  size_t tail = 0;
  size_t tailProblems = 0;  // how many problems come before it
};

class SambaConfiguration;
class SmbConfEdits;
SambaConfiguration ReadSambaConfiguration(RegistrySource* registry, const char* onlyShare);
std::optional<SambaConfiguration> ReadChangedSambaConfiguration(std::string_view old, const SmbConfEdits& edits,
                                                                const SambaConfiguration& before);

class SambaConfiguration {
 public:
  SambaConfiguration() = default;
  SambaConfiguration(SambaConfiguration&&) = default;
  SambaConfiguration& operator=(SambaConfiguration&&) = default;

  // The files read: smb.conf first, then every included file.
  std::vector<std::string> files;
  std::array<EffectiveValue, kGlobalParameterCount> global;
  std::vector<ConfShare> shares;  // in the order Samba creates them
  // Kept by a reading for editing only:
  std::vector<SectionRange> sections;  // of every share, in the order they are read
  std::vector<ParameterLine> lines;    // of every share, in smb.conf only, in file order
  bool forEditing = false;
  // What the reader passed over, one sentence each (logged as it is found).
  std::vector<std::string> problems;
  size_t fatalProblems = 0;  // how many of them make Samba refuse the file
  bool readable = false;     // smb.conf itself could be read
  bool logProblems = true;
  // Only the global section and one share were read (see
  // ReadSambaConfiguration); the other shares are not in `shares`.
  bool partial = false;
  std::string onlyShare;  // the share of a partial reading
  // A partial reading met a line that may make the share depend on other
  // shares (an include anywhere, a copy in it or of it): read it whole.
  bool needsWholeReading = false;
  // Kept by a partial reading for editing of smb.conf without includes: the
  // first header of its share, or the end of the file when there is none.
  ResumePoint resumePoint;
  // The registry, when the file turns it on.
  bool registryAsked = false;   // the reading asked for the registry's listing
  std::string registryProblem;  // why the listing could not be had; empty when it was
  bool registryShares = false;  // its shares are served (as the reading ends)
  bool registryOnly = false;    // config backend = registry: the file's shares are not Samba's
  int registryFile = -1;        // the listing's index in `files`, once read
  std::vector<RegistrySection> registrySections;  // of the listing, which `files` names

  const EffectiveValue& Global(SambaParameter parameter) const {
    return global[static_cast<size_t>(parameter) - kShareParameterCount];
  }
  // Index of the share named `name` (letter case ignored), or shares.size().
  size_t FindShare(std::string_view name) const;

 private:
  friend class ConfigurationReader;
  friend SambaConfiguration ReadSambaConfiguration(RegistrySource* registry, const char* onlyShare);
  friend std::optional<SambaConfiguration> ReadChangedSambaConfiguration(std::string_view old,
                                                                         const SmbConfEdits& edits,
                                                                         const SambaConfiguration& before);
  // The shares by name, letter case ignored: an open-addressing table of
  // share indexes + 1 (0: empty), a power of two long, kept at most half full.
  void IndexShare(size_t share);
  // Makes the table large enough for `shares` shares without growing.
  void ReserveIndex(size_t shares);
  std::vector<size_t> shareIndex_;
  std::vector<std::unique_ptr<FileBytes>> includedBytes_;
  std::deque<std::string> texts_;  // values that are no stretch of a file
};

// Reads /etc/samba/smb.conf and the files it includes, and the registry
// from `registry` when they turn it on; with `onlyShare` only the global
// section and that share (a partial reading, see below, made whole when it
// needs to be). kNoShare asks for the global section alone.
SambaConfiguration ReadSambaConfiguration(RegistrySource* registry, const char* onlyShare = nullptr);
inline constexpr const char* kNoShare = "]";  // no share's name holds "]"
// Reads `smbConf` as the content of /etc/samba/smb.conf (which must outlive
// the result), and the files it includes from disk. Problems are logged at
// LOG_ERR unless `logProblems` is false (a change reading its new content
// back would log the file's problems a second time).
//
// With `onlyShare`, the reading is partial: it reads the global section and
// the share of that name, and of the other shares' lines only looks for the
// copy and include lines that could change that share (needsWholeReading).
// A change reads this little of a large file.
//
// `forEditing` also keeps the sections and parameter lines of the shares in
// smb.conf (`sections`, `lines`), which only a change needs.
//
// `registry` gives the registry's listing when the file turns it on; without
// one, such a reading notes that the registry could not be read.
SambaConfiguration ReadSambaConfiguration(std::string_view smbConf, bool logProblems = true,
                                          const char* onlyShare = nullptr, bool forEditing = false,
                                          RegistrySource* registry = nullptr);
// Reads the content that `edits` make of `old`, the smb.conf that `before`
// is a partial reading for editing of, the way `before` was read (partly,
// without logging), from before's resume point on: the bytes before it are
// unchanged, and the reader starts from what it knew there. When the file
// goes on unchanged after the share's last section, the reading stops there
// and takes the global parameters that the rest sets from `before`: the rest
// holds no line of the share, none that names it and no problem. Nothing
// when the edits reach outside that stretch, `before` read the registry, or
// the reading cannot be taken up: the new content must then be read whole.
// `old` must outlive the result.
std::optional<SambaConfiguration> ReadChangedSambaConfiguration(std::string_view old, const SmbConfEdits& edits,
                                                                const SambaConfiguration& before);
