#include "fuzz_host.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "conf/conf_text.h"
#include "conf/samba_conf_file.h"
#include "reference_samba.h"
#include "shares/share_access.h"
#include "simulated_host.h"
#include "smb_conf_layouts.h"

namespace fuzz_host {
namespace {

constexpr const char* kSmbConf = "/etc/samba/smb.conf";

// Sections and lines looked at one by one per input; the rest is compared
// in bulk only, so that a large input does not make every execution slow.
constexpr size_t kSectionsAskedByName = 16;
constexpr size_t kLinesSplit = 256;


std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '\\') {
      out.push_back(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out;
}

void Expect(bool condition, const char* what, std::string_view detail = {}) {
  if (!condition) Fail("%s [%s]", what, Printable(detail).c_str());
}

void ExpectSameSection(const SambaSection& engine, const reference_conf::Section& reference) {
  Expect(engine.startLine == reference.startLine, "section start line", reference.name);
  Expect(engine.endLine == reference.endLine, "section end line", reference.name);
  Expect(engine.sectionName == reference.name, "section name", reference.name);
  Expect(engine.properties == reference.properties, "section properties", reference.name);
}

// The same name with the letter case of every ASCII letter turned around.
std::string FlipCase(const std::string& name) {
  std::string flipped = name;
  for (char& c : flipped) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return flipped;
}

void CheckModel(const SambaConfFile& file, const reference_conf::Conf& reference) {
  Expect(file.LineCount() == static_cast<int32_t>(reference.lines.size()), "line count");
  for (int32_t i = 0; i < file.LineCount(); ++i) {
    Expect(file.Line(i) == reference.lines[i], "line as read", reference.lines[i]);
  }

  const std::vector<SambaSection> sections = file.GetAllSectionInfo();
  Expect(sections.size() == reference.sections.size(), "section count");
  Expect(file.SectionCount() == sections.size(), "SectionCount");
  const std::vector<size_t> firstWithSameName = file.FirstSectionsWithSameName();
  for (size_t i = 0; i < sections.size(); ++i) {
    const reference_conf::Section& expected = reference.sections[i];
    ExpectSameSection(sections[i], expected);
    Expect(file.SectionName(i) == expected.name, "SectionName", expected.name);
    Expect(file.SectionProperties(i) == expected.properties, "SectionProperties", expected.name);
    Expect(
        static_cast<int>(firstWithSameName[i]) == reference_conf::FindIgnoringCase(reference, expected.name),
        "FirstSectionsWithSameName", expected.name);
  }

  for (size_t i = 0; i < sections.size() && i < kSectionsAskedByName; ++i) {
    for (const std::string& name : {reference.sections[i].name, FlipCase(reference.sections[i].name)}) {
      const int found = reference_conf::FindIgnoringCase(reference, name);
      const SambaSection byName = file.GetSectionByName(name.c_str());
      if (found < 0) {
        Expect(byName.sectionName.empty() && byName.properties.empty() && byName.startLine == 0 &&
                   byName.endLine == 0,
               "GetSectionByName of a missing name", name);
      } else {
        ExpectSameSection(byName, reference.sections[found]);
      }
      Expect(file.FindSection(name) == (found < 0 ? file.SectionCount() : static_cast<size_t>(found)),
             "FindSection", name);
      Expect(file.SectionExists(name.c_str()) == (reference_conf::ExistsExactly(reference, name) ? 1 : 0),
             "SectionExists", name);
    }
  }

  for (size_t i = 0; i < reference.lines.size() && i < kLinesSplit; ++i) {
    const std::string& line = reference.lines[i];
    const std::vector<std::string> parts = SplitProperty(line);
    const auto expected = reference_conf::Split(line);
    Expect(expected ? parts == std::vector<std::string>{expected->first, expected->second} : parts.empty(),
           "SplitProperty", line);
    std::string trimmed = line;
    const std::string returned = trim(trimmed);
    Expect(returned == reference_conf::Trim(line) && trimmed == returned, "trim", line);
  }
}

struct ShareLines {
  std::string name;
  std::vector<std::string> lines;
};

int CollectName(const char* name, void* names) {
  static_cast<std::vector<std::string>*>(names)->push_back(name);
  return 0;
}

int CollectLines(const char* name, std::vector<std::string> lines, void* shares) {
  static_cast<std::vector<ShareLines>*>(shares)->push_back({name, std::move(lines)});
  return 0;
}

// The share layer against the plain reading of Samba's rules.
void CheckShareLayer(const std::string& smbConf) {
  const reference_samba::Reading reference = reference_samba::Read(smbConf);
  std::vector<std::string> expectedNames;
  std::vector<ShareLines> expectedShares;
  std::vector<int> referenceIndex;  // of each expected share in reference.shares
  for (const reference_samba::Share& share : reference.shares) {
    if (share.name.empty()) continue;  // "[]" makes no share
    referenceIndex.push_back(static_cast<int>(&share - reference.shares.data()));
    // Names go out as C strings: up to their first NUL byte.
    const std::string name = share.name.substr(0, share.name.find('\0'));
    expectedNames.push_back(name);
    const reference_samba::Values& v = share.values;
    std::vector<std::string> lines = {"path = " + v.path, "comment = " + v.comment, "read only = " + v.readOnly,
                                      "inherit acls = " + v.inheritAcls};
    for (size_t i = 0; i < reference_samba::kAccessCount; ++i) {
      lines.push_back(std::string(reference_samba::kAccessNames[i]) + " = " + v.access[i]);
    }
    expectedShares.push_back({name, lines});
  }

  std::vector<std::string> names;
  Expect(CLIGetSambaShares(CollectName, &names) == 0, "CLIGetSambaShares result");
  Expect(names == expectedNames, "CLIGetSambaShares names");

  std::vector<ShareLines> shares;
  Expect(CLIGetSambaSharesWithInfo(CollectLines, &shares) == 0, "CLIGetSambaSharesWithInfo result");
  Expect(shares.size() == expectedShares.size(), "CLIGetSambaSharesWithInfo count");
  for (size_t i = 0; i < shares.size() && i < expectedShares.size(); ++i) {
    Expect(shares[i].name == expectedShares[i].name && shares[i].lines == expectedShares[i].lines,
           "CLIGetSambaSharesWithInfo share", expectedShares[i].name);
  }

  std::vector<ShareLines> global;
  Expect(CLIGetSambaShareInfo(CollectLines, "global", &global) == 0, "CLIGetSambaShareInfo result");
  Expect(global.size() == 1 && !global[0].lines.empty() &&
             global[0].lines[0] == "workgroup = " + reference.workgroup,
         "CLIGetSambaShareInfo global");

  for (size_t i = 0; i < expectedShares.size() && i < kSectionsAskedByName; ++i) {
    const std::string& name = expectedShares[i].name;
    // A name cut at a NUL byte may name another share, or none.
    const int found = reference_samba::Find(reference, name);
    if (name.empty() || found != referenceIndex[i]) continue;
    std::vector<ShareLines> one;
    Expect(CLIGetSambaShareInfo(CollectLines, name.c_str(), &one) == 0, "CLIGetSambaShareInfo result");
    Expect(one.size() == 1 && one[0].name == name && one[0].lines == expectedShares[i].lines,
           "CLIGetSambaShareInfo", name);
    Expect(CLIIsValidSambaShare(name.c_str()) == 0, "CLIIsValidSambaShare", name);

    char* path = nullptr;
    const int result = CLISambaSharePathName(name.c_str(), &path);
    // Handed back as a C string: up to its first NUL byte.
    std::string expectedPath = reference.shares[found].values.path;
    expectedPath = expectedPath.substr(0, expectedPath.find('\0'));
    if (!expectedPath.empty()) {
      Expect(result == 0 && path != nullptr && expectedPath == path, "CLISambaSharePathName", name);
    } else {
      Expect(result == -1 && path == nullptr, "CLISambaSharePathName without a path", name);
    }
    ::free(path);
  }
}

}  // namespace

void Enter() {
  simhost::SimulatedHost::EnterPrivateNamespace();
  // The simulation keeps its state on the namespace's own tmpfs at /dev/shm:
  // fsync costs nothing there, and nothing is left on the machine, not even
  // when a finding aborts the run.
  std::string state = "/dev/shm/conf-fuzz-XXXXXX";
  if (::mkdtemp(state.data()) == nullptr) {
    Fail("cannot make the state directory %s: %s", state.c_str(), std::strerror(errno));
  }
  // Lives until exit, when its destructor unmounts the overlays.
  static simhost::SimulatedHost host(state);
  // Samba's registry stays out of reach: net conf fails, so a file that
  // turns the registry on reads as with a registry that cannot be read, and
  // no input waits for the real net.
  simhost::SimulatedHost::UseRealCommand("net conf", false);

  // Laid afresh: a process that libFuzzer starts for -fork or -merge runs
  // inside the simulation of the process that started it, and finds them.
  std::filesystem::remove_all(kPathDirectory);
  simhost::SimulatedHost::WriteFile(std::string(kRegularFile), "not a directory\n");
  if (::mkdir(kDirectory, 0755) != 0 || ::symlink(kDirectory, kSymlink) != 0 ||
      ::symlink("/run/share-paths/nowhere", kDanglingSymlink) != 0) {
    Fail("cannot lay the share paths: %s", std::strerror(errno));
  }
}

void LaySmbConf(const std::optional<std::string>& content, simhost::SmbConfLayout layout) {
  if (content) {
    simhost::LaySmbConf(layout, *content);
  } else {
    SetSmbConf(std::nullopt);
  }
}

void SetSmbConf(const std::optional<std::string>& content) {
  if (!content) {
    ::umount2(kSmbConf, MNT_DETACH);
    ::unlink(kSmbConf);
    return;
  }
  const int fd = ::open(kSmbConf, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot write smb.conf: %s", std::strerror(errno));
  size_t done = 0;
  while (done < content->size()) {
    const ssize_t written = ::write(fd, content->data() + done, content->size() - done);
    if (written <= 0) Fail("cannot write smb.conf: %s", std::strerror(errno));
    done += static_cast<size_t>(written);
  }
  ::close(fd);
}

std::optional<std::string> SmbConf() {
  if (!simhost::SimulatedHost::Exists(kSmbConf)) return std::nullopt;
  return simhost::SimulatedHost::ReadFile(kSmbConf);
}

void Fail(const char* format, ...) {
  std::fprintf(stderr, "==fuzz== broken promise: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::abort();
}

void CheckEngineReads(const reference_conf::Conf& reference) {
  SambaConfFile file;
  Expect(file.Init() == 0, "Init of an existing file");
  CheckModel(file, reference);
  CheckShareLayer(SmbConf().value_or(""));
}

void CheckNoTemporaryFiles() {
  for (const std::string& path : simhost::TemporaryFilesOfLayouts()) {
    Fail("a temporary file was left behind: %s", path.c_str());
  }
}

void DropRecordsNowAndThen() {
  static unsigned calls = 0;
  if (++calls % 512 != 0) return;
  simhost::SimulatedHost::ClearLog();
  simhost::SimulatedHost::ClearCommands();
}

}  // namespace fuzz_host
