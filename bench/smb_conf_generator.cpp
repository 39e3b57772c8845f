#include "smb_conf_generator.h"

#include <cstdio>

namespace bench {
namespace {

const char* const kGlobalSection =
    "# Samba configuration of a large file server (generated for the benchmarks).\n"
    "# Lines starting with '#' or ';' are comments.\n"
    "\n"
    "[global]\n"
    "\tworkgroup = BENCH\n"
    "\tnetbios name = BENCHSRV\n"
    "\tserver string = Samba file server %v\n"
    "\tsecurity = user\n"
    "\tlog file = /var/log/samba/log.%m\n"
    "\tmax log size = 50\n"
    "\tload printers = no\n";

// Indentation and separator vary with the share's index so that the reader
// meets every form in every file larger than a few shares.
const char* IndentOf(int index) { return index % 3 == 0 ? "    " : "\t"; }
const char* SeparatorOf(int index) { return index % 5 == 0 ? "=" : " = "; }

}  // namespace

std::string GeneratedShareName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "share%06d", index);
  return name;
}

std::string GenerateSmbConf(int shareCount) {
  std::string text = kGlobalSection;
  text.reserve(text.size() + static_cast<size_t>(shareCount) * 160);
  for (int i = 1; i <= shareCount; ++i) {
    const std::string name = GeneratedShareName(i);
    const char* indent = IndentOf(i);
    const char* sep = SeparatorOf(i);
    text += "\n";
    if (i % 10 == 1) text += "# Project area " + std::to_string(i / 10) + "\n";
    text += "[" + name + "]\n";
    text += std::string(indent) + "path" + sep + "/srv/" + name + "\n";
    text += std::string(indent) + "comment" + sep + "Share " + std::to_string(i) + "\n";
    if (i % 7 == 0) text += std::string(indent) + "; kept read-only for the auditors\n";
    text += std::string(indent) + "read only" + sep + (i % 2 == 0 ? "yes" : "no") + "\n";
    text += std::string(indent) + "inherit acls" + sep + "yes\n";
    text += std::string(indent) + "browseable" + sep + (i % 4 == 0 ? "no" : "yes") + "\n";
    text += std::string(indent) + "guest ok" + sep + "no\n";
  }
  return text;
}

}  // namespace bench
