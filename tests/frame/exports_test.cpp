// What each plug-in shows the dynamic loader: exactly its entry points, its
// registry objects and the functions named as exported, and no undefined
// symbol beyond those of the C library, libdl and the C++ runtime. The class
// library is inside each plug-in, none of its symbols visible.
#include <cxxabi.h>
#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provider_libraries.h"

namespace frame_test {
namespace {

std::string RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  if (!pipe) return output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return output;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string WithoutVersion(const std::string& name) { return name.substr(0, name.find('@')); }

// Names of the defined dynamic symbols of an object, without versions.
std::set<std::string> DefinedSymbols(const std::string& path) {
  std::set<std::string> names;
  for (const std::string& line : Lines(RunCommand("nm -D --defined-only '" + path + "'"))) {
    const auto blank = line.rfind(' ');
    if (blank != std::string::npos) names.insert(WithoutVersion(line.substr(blank + 1)));
  }
  return names;
}

// Names of the undefined dynamic symbols that must be resolved (weak ones may
// stay unresolved and are left out).
std::set<std::string> StrongUndefinedSymbols(const std::string& path) {
  std::set<std::string> names;
  std::regex undefined(R"(^\s+U\s+(\S+)$)");
  for (const std::string& line : Lines(RunCommand("nm -D --undefined-only '" + path + "'"))) {
    std::smatch match;
    if (std::regex_match(line, match, undefined)) names.insert(WithoutVersion(match[1]));
  }
  return names;
}

// NEEDED entries mapped to the files the loader picks for them.
std::map<std::string, std::string> NeededLibraries(const std::string& path) {
  std::map<std::string, std::string> needed;
  std::regex neededLine(R"(\(NEEDED\)\s+Shared library: \[(\S+)\])");
  for (const std::string& line : Lines(RunCommand("readelf -d '" + path + "'"))) {
    std::smatch match;
    if (std::regex_search(line, match, neededLine)) needed[match[1]] = "";
  }
  std::regex lddLine(R"(^\s*(\S+) => (\S+) )");
  for (const std::string& line : Lines(RunCommand("ldd '" + path + "'"))) {
    std::smatch match;
    if (std::regex_search(line, match, lddLine) && needed.count(match[1])) {
      needed[match[1]] = match[2];
    }
  }
  return needed;
}

std::string Demangle(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
  return status == 0 ? std::string(text.get()) : name;
}

// The patterns of an exports.txt file: C names outside `extern "C++" { }`,
// demangled C++ patterns inside.
struct ExportPatterns {
  std::vector<std::string> c;
  std::vector<std::string> cxx;
};

ExportPatterns ReadExports(const std::vector<std::string>& dirs) {
  ExportPatterns patterns;
  for (const std::string& dir : dirs) {
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/" + dir + "/exports.txt");
    bool insideCxx = false;
    for (std::string line; std::getline(in, line);) {
      line = std::regex_replace(line, std::regex(R"(#.*$)"), "");
      line = std::regex_replace(line, std::regex(R"(^\s+|\s+$)"), "");
      if (line.empty()) continue;
      if (line.rfind("extern \"C++\"", 0) == 0) {
        insideCxx = true;
        continue;
      }
      if (line == "};") {
        insideCxx = false;
        continue;
      }
      if (line.back() == ';') line.pop_back();
      if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
        line = line.substr(1, line.size() - 2);
      }
      (insideCxx ? patterns.cxx : patterns.c).push_back(line);
    }
  }
  return patterns;
}

bool Matches(const std::vector<std::string>& patterns, const std::string& name) {
  for (const std::string& pattern : patterns) {
    if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
  }
  return false;
}

struct Plugin {
  std::string path;
  std::vector<std::string> providers;
  std::vector<std::string> dirs;  // the directories whose code it carries
};

std::vector<Plugin> Plugins() {
  const std::vector<std::string> base = {"conf", "shares", "framework"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> dirs = base;
    dirs.insert(dirs.end(), more.begin(), more.end());
    return dirs;
  };
  return {
      {kTallowen, {"tallowen"}, with({"providers/share"})},
      {kFerngild, {"ferngild"}, with({"providers/setting"})},
      {kQuendor, {"quendor"}, with({"providers/service"})},
      {kVantrel,
       {"quendor", "tallowen", "ferngild", "vantrel", "sambalifecycle", "sambasession",
        "sambasessionassn"},
       with({"providers/share", "providers/setting", "providers/service", "providers/assoc",
             "providers/lifecycle", "providers/session"})},
  };
}

std::set<std::string> EntryPointsAndRegistries(const std::vector<std::string>& providers) {
  std::set<std::string> names;
  for (const std::string& provider : providers) {
    names.insert("base" + provider);
    if (provider == "sambalifecycle") {
      names.insert("sambalifecycle_Create_IndicationMI");
      continue;
    }
    names.insert(provider + "_Create_InstanceMI");
    // The association providers: vantrel also refuses methods, sambasessionassn has none.
    if (provider == "vantrel" || provider == "sambasessionassn") {
      names.insert(provider + "_Create_AssociationMI");
    }
    if (provider != "sambasessionassn") names.insert(provider + "_Create_MethodMI");
  }
  return names;
}

TEST(ExportsTest, CSymbolsAreExactlyTheEntryPointsAndRegistryObjects) {
  for (const Plugin& plugin : Plugins()) {
    SCOPED_TRACE(plugin.path);
    std::set<std::string> cNames;
    for (const std::string& name : DefinedSymbols(plugin.path)) {
      if (name.rfind("_Z", 0) != 0) cNames.insert(name);
    }
    EXPECT_EQ(cNames, EntryPointsAndRegistries(plugin.providers));
  }
  EXPECT_EQ(EntryPointsAndRegistries(Plugins()[3].providers).size(), 10u + 5u + 6u);
}

TEST(ExportsTest, CxxSymbolsAreOnlyThoseNamedAsExported) {
  for (const Plugin& plugin : Plugins()) {
    SCOPED_TRACE(plugin.path);
    const ExportPatterns patterns = ReadExports(plugin.dirs);
    for (const std::string& name : DefinedSymbols(plugin.path)) {
      if (name.rfind("_Z", 0) != 0) continue;
      const std::string demangled = Demangle(name);
      EXPECT_TRUE(Matches(patterns.cxx, demangled)) << "leaked: " << demangled;
      // Helpers of the frame, the class library and the runtime stay inside.
      const std::string function = demangled.substr(0, demangled.find('('));
      for (const char* inner : {"provider_frame::", "OpenServedOperation", "AccessDeniedStatus",
                                "FillSambaFileShareInstance", "typeinfo", "vtable", "std::",
                                "CmpiStatus::", "CmpiBaseMI::", "VLX_SambaFileShare::enum",
                                "VLX_SambaFileShare::VLX"}) {
        EXPECT_EQ(function.find(inner), std::string::npos) << "leaked: " << demangled;
      }
    }
  }
}

// The functions of the frame and of the share and setting classes that every
// library carrying them names as exported.
TEST(ExportsTest, NamedFunctionsOfTheFrameAndTheShareClassesAreExported) {
  const std::vector<std::string> frame = {
      "ReadEffectiveUID(char const*)",
      "getSambaBinary\\[abi:cxx11\\]()",
      "HasSamba()",
      "MakeSambaInstanceID(std::__cxx11::basic_string<char, std::char_traits<char>, "
      "std::allocator<char> >)",
      "RemoveSambaInstanceIDPrefix(*)",
      "MakeSambaFileShareInstance(char const*, CmpiObjectPath const&)",
      "ShareParameterDisplayHandler(char const*, std::vector<*>, void*)",
      "InstanceNamesHandler(char const*, void*)",
      "CIMSambaShareHandler(char const*, void*)",
      "utilEnumInstancesResponse(CmpiResult&, CmpiObjectPath const&)",
      "utilEnumInstanceNamesResponse(char const*, *, CmpiResult&)",
      "utilLocalAssociatorNamesResponse(char const*, CmpiResult&, char const*)",
  };
  const std::vector<std::string> share = {
      "VLX_SambaFileShare::getObjectPath(*)",
      "VLX_SambaFileShare::getShares(std::vector<ShareData, std::allocator<ShareData> >&)",
      "VLX_SambaFileShare::localAssociatorResponse(CmpiResult&, CmpiObjectPath&)",
      "VLX_SambaFileShare::localAssociatorNamesResponse(CmpiResult&, char const*)",
      "ShareNameHandler(char const*, void*)",
      "LocalAssociatorShareHandler(char const*, void*)",
  };
  const std::vector<std::string> setting = {"VLX_SambaExportedFileShareSetting::getObjectPath(*)"};

  for (const Plugin& plugin : Plugins()) {
    SCOPED_TRACE(plugin.path);
    std::vector<std::string> demangled;
    for (const std::string& name : DefinedSymbols(plugin.path)) demangled.push_back(Demangle(name));
    std::vector<std::string> expected = frame;
    auto carries = [&](const std::string& provider) {
      return std::find(plugin.providers.begin(), plugin.providers.end(), provider) !=
             plugin.providers.end();
    };
    if (carries("tallowen")) expected.insert(expected.end(), share.begin(), share.end());
    if (carries("ferngild")) expected.insert(expected.end(), setting.begin(), setting.end());
    for (const std::string& pattern : expected) {
      const bool exported = std::any_of(demangled.begin(), demangled.end(), [&](const std::string& name) {
        return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
      });
      EXPECT_TRUE(exported) << "not exported: " << pattern;
    }
  }
}

TEST(ExportsTest, UndefinedSymbolsComeOnlyFromTheRuntime) {
  const std::vector<std::string> allowed = {
      "libc.so.*",      "libdl.so.*", "libstdc++.so.*",
      "libgcc_s.so.*",  "libm.so.*",  "ld-linux-x86-64.so.*",
#ifdef SANITIZED_BUILD
      "libasan.so.*",   "libubsan.so.*",
#endif
  };
  for (const Plugin& plugin : Plugins()) {
    SCOPED_TRACE(plugin.path);
    std::set<std::string> available;
    const auto needed = NeededLibraries(plugin.path);
    EXPECT_FALSE(needed.count("libcmpiCppImpl.so.1"));
    for (const auto& [name, file] : needed) {
      EXPECT_TRUE(Matches(allowed, name)) << "needs " << name;
      ASSERT_FALSE(file.empty()) << name << " not found";
      const auto defined = DefinedSymbols(file);
      available.insert(defined.begin(), defined.end());
    }
    const auto undefined = StrongUndefinedSymbols(plugin.path);
    EXPECT_FALSE(undefined.empty());
    for (const std::string& name : undefined) {
      EXPECT_TRUE(available.count(name)) << "unresolved: " << Demangle(name);
    }
  }
}

// A plug-in looks for no library in a directory of its own choosing.
TEST(ExportsTest, EachPluginHasItsSonameAndNoSearchPath) {
  for (const Plugin& plugin : Plugins()) {
    SCOPED_TRACE(plugin.path);
    const std::string dynamic = RunCommand("readelf -d '" + plugin.path + "'");
    const std::string name = plugin.path.substr(plugin.path.rfind('/') + 1);
    const std::string stem = name.substr(0, name.find(".so"));
    EXPECT_NE(dynamic.find("Library soname: [" + stem + ".so.1]"), std::string::npos);
    EXPECT_FALSE(std::regex_search(dynamic, std::regex(R"(\(R(UN)?PATH\))"))) << dynamic;
  }
}

}  // namespace
}  // namespace frame_test
