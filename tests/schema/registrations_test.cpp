// The sfcb and OpenPegasus registrations name exactly the providers,
// libraries and classes that the built libraries offer and the schema declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "schema_files.h"

namespace schema_test {
namespace {

const std::string kSchemaDir = SCHEMA_DIR;
const std::string kLibraryDir = LIBRARY_DIR;
// The four provider libraries; a provider named after one of them is registered there, and every
// other provider in libvantrel.
const std::vector<std::string> kProviderLibraries = {"tallowen", "ferngild", "quendor", "vantrel"};

// One class served by one provider, as either registration format says it.
struct Registration {
  std::string className;
  std::string provider;
  std::string location;  // library name without "lib" and ".so"
  std::set<std::string> types;
  std::set<std::string> namespaces;

  // Sorting uses the class name alone, so both formats line up by class, while equality still
  // compares every field.
  bool operator<(const Registration& o) const { return className < o.className; }
  bool operator==(const Registration& o) const {
    return std::tie(className, provider, location, types, namespaces) ==
           std::tie(o.className, o.provider, o.location, o.types, o.namespaces);
  }
};

// Lets gtest print a Registration in failure messages instead of its raw bytes.
void PrintTo(const Registration& r, std::ostream* os) {
  *os << r.className << " -> " << r.provider << " in lib" << r.location << ".so (";
  for (const std::string& type : r.types) *os << type << " ";
  *os << "in";
  for (const std::string& ns : r.namespaces) *os << " " << ns;
  *os << ")";
}

std::vector<Registration> SfcbRegistrations() {
  std::vector<Registration> result;
  for (const SfcbRegistration& s :
       ReadSfcbRegistrations(ReadTextFile(kSchemaDir + "/VLX_SambaProviders.reg"))) {
    result.push_back({s.className, s.provider, s.location, s.types, s.namespaces});
  }
  // Sorting makes the comparison with PegasusRegistrations independent of the order the file lists
  // them in.
  std::sort(result.begin(), result.end());
  return result;
}

std::vector<Registration> PegasusRegistrations() {
  const std::vector<MofInstance> instances =
      ReadMofInstances(ReadTextFile(kSchemaDir + "/VLX_SambaProviders_Registration.mof"));
  std::map<std::string, std::string> moduleLocations;
  std::set<std::pair<std::string, std::string>> providers;  // (module, provider)
  // This first pass collects modules and providers, so a capability may come before or after the
  // module and provider it names.
  for (const MofInstance& i : instances) {
    if (i.className == "PG_ProviderModule") {
      EXPECT_EQ(i.text("InterfaceType"), "CMPI") << i.text("Name");
      EXPECT_EQ(i.text("InterfaceVersion"), "2.0.0") << i.text("Name");
      // emplace returns false when the module name is already present, and the first location is
      // kept.
      EXPECT_TRUE(moduleLocations.emplace(i.text("Name"), i.text("Location")).second)
          << "module declared twice: " << i.text("Name");
    } else if (i.className == "PG_Provider") {
      providers.emplace(i.text("ProviderModuleName"), i.text("Name"));
    }
  }
  // ProviderType numbers of the OpenPegasus registration, mapped to the words the sfcb file uses;
  // an unknown number fails the expectation and is kept as written, so the comparison shows it.
  static const std::map<std::string, std::string> kTypeNames = {
      {"2", "instance"}, {"3", "association"}, {"4", "indication"}, {"5", "method"}};
  std::vector<Registration> result;
  for (const MofInstance& i : instances) {
    if (i.className != "PG_ProviderCapabilities") continue;
    const std::string& module = i.text("ProviderModuleName");
    const std::string& provider = i.text("ProviderName");
    EXPECT_EQ(moduleLocations.count(module), 1u) << "capability of an undeclared module " << module;
    EXPECT_EQ(providers.count({module, provider}), 1u)
        << "capability of an undeclared provider " << provider;
    // For an undeclared module, moduleLocations[module] inserts an empty location, after the
    // expectation above has already failed.
    Registration r{i.text("ClassName"), provider, moduleLocations[module], {}, {}};
    for (const std::string& type : i.value("ProviderType").items) {
      EXPECT_EQ(kTypeNames.count(type), 1u) << "unknown provider type " << type;
      r.types.insert(kTypeNames.count(type) ? kTypeNames.at(type) : type);
    }
    const MofValue& namespaces = i.value("Namespaces");
    // The namespaces become a set, so duplicates and order in the instance don't affect the
    // comparison.
    r.namespaces.insert(namespaces.items.begin(), namespaces.items.end());
    result.push_back(r);
  }
  std::sort(result.begin(), result.end());
  return result;
}

// The entry points a library exports, as provider -> {"instance", "method", ...}.
std::map<std::string, std::set<std::string>> ExportedEntryPoints(const std::string& library) {
  // nm -D --defined-only lists the dynamic symbols the library defines; its standard error is
  // dropped, so a missing library just gives no lines.
  const std::string command = "nm -D --defined-only '" + library + "' 2>/dev/null";
  // pclose is the deleter, so the pipe is closed and nm reaped when the pointer leaves scope; a
  // failed popen leaves it null.
  std::unique_ptr<FILE, int (*)(FILE*)> nm(popen(command.c_str(), "r"), pclose);
  EXPECT_NE(nm, nullptr);
  std::map<std::string, std::set<std::string>> entryPoints;
  if (!nm) return entryPoints;
  // Matches defined text symbols such as "quendor_Create_MethodMI": group 1 is the provider, group
  // 2 the interface kind.
  static const std::regex kEntryPoint(
      "^[0-9a-f]+ T ([A-Za-z0-9]+)_Create_(Instance|Method|Association|Property|Indication)MI$");
  char line[4096];
  while (fgets(line, sizeof line, nm.get()) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::smatch match;
    if (std::regex_match(text, match, kEntryPoint)) {
      std::string kind = match[2];
      // Lowercases only the first letter, so "Method" becomes "method" and "Association" becomes
      // "association", the words the registrations use.
      kind[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
      entryPoints[match[1]].insert(kind);
    }
  }
  return entryPoints;
}

std::string LibraryFile(const std::string& location) {
  return kLibraryDir + "/lib" + location + ".so";
}

TEST(Registrations, SfcbAndPegasusSayTheSame) {
  const std::vector<Registration> sfcb = SfcbRegistrations();
  ASSERT_FALSE(sfcb.empty());
  // Registrations compare field by field after sorting, so any class that differs in provider,
  // library, types or namespaces fails.
  EXPECT_EQ(sfcb, PegasusRegistrations());
}

TEST(Registrations, EveryDeclaredClassIsRegisteredOnceInTheProvidersNamespace) {
  std::set<std::string> declared;
  for (const MofClass& c : ReadMofClasses(ReadTextFile(kSchemaDir + "/VLX_SambaProviders.mof"))) {
    declared.insert(c.name);
  }
  // The lifecycle indications of those classes are registered by the
  // indication classes of the DMTF schema that carry them.
  declared.insert({"CIM_InstCreation", "CIM_InstDeletion", "CIM_InstModification"});
  std::multiset<std::string> registered;
  for (const Registration& r : SfcbRegistrations()) {
    registered.insert(r.className);
    EXPECT_EQ(r.namespaces, std::set<std::string>{"root/cimv2"}) << r.className;
    // A registration is for indications only, exactly when its class name begins with "CIM_Inst".
    EXPECT_EQ(r.className.rfind("CIM_Inst", 0) == 0, r.types == std::set<std::string>{"indication"})
        << r.className;
  }
  // The set comparison catches missing or extra classes; the multiset's size catches a class
  // registered twice, which the set hides.
  EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()), declared);
  EXPECT_EQ(registered.size(), declared.size()) << "a class is registered twice";
}

// Each registration's library exports exactly the entry points its types name.
TEST(Registrations, TypesAreTheEntryPointsTheLibraryExports) {
  for (const Registration& r : SfcbRegistrations()) {
    SCOPED_TRACE(r.className);
    // The library is read again for each registration, so every one is checked against the symbols
    // of the file its location names.
    const std::map<std::string, std::set<std::string>> exported =
        ExportedEntryPoints(LibraryFile(r.location));
    ASSERT_EQ(exported.count(r.provider), 1u)
        << "lib" << r.location << ".so exports no entry point of " << r.provider;
    // The exported kinds must equal the registered types, so an unregistered entry point fails as
    // well as a missing one.
    EXPECT_EQ(exported.at(r.provider), r.types);
  }
}

// No library offers a provider that goes unregistered, and every provider is
// registered in the library that carries it alone, named after it; the
// providers that only libvantrel carries (the indication provider, those of
// who is connected), in libvantrel.
TEST(Registrations, NameEveryProviderAndLibraryThatIsBuilt) {
  std::set<std::string> registeredProviders;
  std::set<std::string> registeredLocations;
  for (const Registration& r : SfcbRegistrations()) {
    registeredProviders.insert(r.provider);
    registeredLocations.insert(r.location);
    const bool ownLibrary =
        std::find(kProviderLibraries.begin(), kProviderLibraries.end(), r.provider) != kProviderLibraries.end();
    // A provider that shares its name with one of the libraries must live in it; any other
    // provider must live in libvantrel.
    EXPECT_EQ(r.location, ownLibrary ? r.provider : "vantrel") << r.className;
  }
  // Every library appears in some registration, and none outside the four does.
  EXPECT_EQ(registeredLocations,
            std::set<std::string>(kProviderLibraries.begin(), kProviderLibraries.end()));

  std::set<std::string> exportedProviders;
  for (const std::string& library : kProviderLibraries) {
    SCOPED_TRACE(library);
    const std::map<std::string, std::set<std::string>> exported =
        ExportedEntryPoints(LibraryFile(library));
    // Each library exports entry points of the provider named after it.
    EXPECT_EQ(exported.count(library), 1u);
    for (const auto& provider : exported) exportedProviders.insert(provider.first);
  }
  // Equal sets mean no library exports an unregistered provider and no registered provider is
  // missing from the libraries.
  EXPECT_EQ(exportedProviders, registeredProviders);
}

TEST(Schema, DeclaresTheClassesWithTheirKeysAndMethods) {
  const std::vector<MofClass> classes =
      ReadMofClasses(ReadTextFile(kSchemaDir + "/VLX_SambaProviders.mof"));
  std::map<std::string, const MofClass*> byName;
  for (const MofClass& c : classes) byName[c.name] = &c;
  // byName keeps the last class of a repeated name, so a duplicate lowers the count below 11.
  ASSERT_EQ(byName.size(), 11u);

  using Keys = std::vector<std::string>;
  const std::map<std::string, Keys> expectedKeys = {
      {"VLX_SambaFileShare", {"InstanceID"}},
      {"VLX_SambaExportedFileShareSetting", {"InstanceID"}},
      {"VLX_SambaFileExportService",
       {"SystemCreationClassName", "SystemName", "CreationClassName", "Name"}},
      {"VLX_SambaElementSettingDataAssn", {"ManagedElement", "SettingData"}},
      {"VLX_SambaServiceAffectsElementAssn", {"AffectedElement", "AffectingElement"}},
      {"VLX_SambaSession", {"InstanceID"}},
      {"VLX_SambaShareConnection", {"InstanceID"}},
      {"VLX_SambaOpenFile", {"InstanceID"}},
      {"VLX_SambaShareConnectionAssn", {"Antecedent", "Dependent"}},
      {"VLX_SambaSessionConnectionAssn", {"GroupComponent", "PartComponent"}},
      {"VLX_SambaSessionOpenFileAssn", {"Antecedent", "Dependent"}}};
  for (const auto& [name, keys] : expectedKeys) {
    SCOPED_TRACE(name);
    ASSERT_EQ(byName.count(name), 1u);
    const MofClass& c = *byName.at(name);
    // keyNames is compared as a vector here, so key order counts.
    EXPECT_EQ(c.keyNames(), keys);
    // Only classes with references are associations, and they have nothing else.
    bool hasReference = false;
    for (const MofProperty& p : c.properties) hasReference |= p.isRef;
    // A class is an association exactly when one of its properties is a reference.
    EXPECT_EQ(c.isAssociation, hasReference);
    if (c.isAssociation) {
      // Every property of an association must be a reference and a key.
      for (const MofProperty& p : c.properties) EXPECT_TRUE(p.isRef && p.isKey) << p.name;
    }
  }

  struct Param {
    std::string name, type;
    bool isRef;
  };
  using Methods = std::map<std::string, std::vector<Param>>;
  const std::map<std::string, Methods> expectedMethodsByClass = {
      {"VLX_SambaFileExportService",
       {{"CreateExportedShare", {{"goal", "string", false}, {"SharedElementPath", "string", false}}},
        {"ModifyExportedShare", {{"goal", "string", false}, {"SharedElementPath", "string", false}}},
        {"ReleaseExportedShare", {{"TheShare", "VLX_SambaFileShare", true}}},
        {"StartService", {}},
        {"StopService", {}},
        {"DisconnectShareClients", {{"TheShare", "VLX_SambaFileShare", true}}}}},
      {"VLX_SambaSession", {{"ForceClose", {}}}}};
  for (const auto& [name, c] : byName) {
    // A class with no entry in expectedMethodsByClass must declare no methods, and a listed class
    // must declare some.
    EXPECT_EQ(c->methods.empty(), expectedMethodsByClass.count(name) == 0) << name;
  }
  for (const auto& [className, expectedMethods] : expectedMethodsByClass) {
    const MofClass& owner = *byName.at(className);
    // Equal counts, with every expected method found, mean the class declares exactly these
    // methods.
    EXPECT_EQ(owner.methods.size(), expectedMethods.size()) << className;
    for (const auto& [name, params] : expectedMethods) {
      SCOPED_TRACE(className + "." + name);
      const MofMethod* method = owner.method(name);
      ASSERT_NE(method, nullptr);
      // Every method returns uint32, and its parameters must match by position in name, type and
      // whether each is a reference.
      EXPECT_EQ(method->returnType, "uint32");
      ASSERT_EQ(method->parameters.size(), params.size());
      for (std::size_t i = 0; i < params.size(); ++i) {
        EXPECT_EQ(method->parameters[i].name, params[i].name);
        EXPECT_EQ(method->parameters[i].type, params[i].type);
        EXPECT_EQ(method->parameters[i].isRef, params[i].isRef);
      }
    }
  }
}

}  // namespace
}  // namespace schema_test
