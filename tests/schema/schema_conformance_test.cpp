// Everything the registered providers return must pass an object manager that
// checks instances and paths against the schema: every class, property, key
// and reference declared, with the type the provider gives it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "cmpihost/text.h"
#include "schema_files.h"
#include "simulated_host.h"

namespace schema_test {
namespace {

using cmpihost::Instance;
using cmpihost::ObjectPath;
using cmpihost::Outcome;
using cmpihost::Value;

const std::string kSchemaDir = SCHEMA_DIR;
const std::string kLibraryDir = LIBRARY_DIR;
// Every path built and every request made below uses this namespace.
const std::string kNameSpace = "root/cimv2";

// Every parameter smb.conf and the host can give, so that every property shows.
const char* const kSmbConf =
    "[global]\n"
    "\tworkgroup = SALES\n"
    "\tnetbios name = %h-srv\n"
    "\tldap suffix = dc=example,dc=com\n"
    "\tdce funnel directory = /var/dce\n"
    "[docs]\n"
    "\tcomment = Documents\n"
    "\tpath = /srv/docs\n"
    "\tread only = yes\n"
    "\tinherit acls = no\n"
    "[music]\n"
    "\tpath = /srv/music\n";

// Maps a declared MOF type to the CMPI type a provider must return: any reference gives CMPI_ref
// whatever its class, and an array sets the CMPI_ARRAY bit on its element type, so uint16[] gives
// CMPI_uint16 | CMPI_ARRAY. An unknown type name gives CMPI_null, which no returned value of that
// property is expected to match.
CMPIType CmpiTypeOf(const MofProperty& declared) {
  if (declared.isRef) return CMPI_ref;
  static const std::map<std::string, CMPIType> kTypes = {
      {"string", CMPI_string}, {"boolean", CMPI_boolean}, {"datetime", CMPI_dateTime},
      {"uint8", CMPI_uint8},   {"uint16", CMPI_uint16},   {"uint32", CMPI_uint32},
      {"uint64", CMPI_uint64}, {"sint8", CMPI_sint8},     {"sint16", CMPI_sint16},
      {"sint32", CMPI_sint32}, {"sint64", CMPI_sint64},   {"real32", CMPI_real32},
      {"real64", CMPI_real64}, {"char16", CMPI_char16}};
  const auto found = kTypes.find(declared.type);
  if (found == kTypes.end()) return CMPI_null;
  return declared.isArray ? static_cast<CMPIType>(found->second | CMPI_ARRAY) : found->second;
}

// What one provider returned for one request, for the checks below.
struct Returned {
  // The provider, the operation with its target, and the class, so a failure shows which request
  // it came from.
  std::string label;  // "quendor enumInstances VLX_SambaFileExportService"
  std::string provider;
  std::string registeredClass;
  Outcome outcome;
};

class SchemaConformance : public ::testing::Test {
 public:
  // The class name is copied before the class is moved into classes_, because the key and the
  // moved value are both taken in one call.
  SchemaConformance() {
    for (MofClass& c : ReadMofClasses(ReadTextFile(kSchemaDir + "/VLX_SambaProviders.mof"))) {
      const std::string name = c.name;
      classes_.emplace(name, std::move(c));
    }
    // The sfcb registrations decide which providers are asked and through which interfaces.
    registrations_ = ReadSfcbRegistrations(ReadTextFile(kSchemaDir + "/VLX_SambaProviders.reg"));

    // Sets up the simulated host: Samba installed, a principal named root, a host name, the
    // smb.conf above, and scripted replies to the commands the providers run.
    simulation_.InstallSamba();
    simulation_.SetPrivilege("root", 0x10);
    simulation_.SetHostName("alpha");
    // smbd's pid is the test process's own, which runs for the whole test.
    simulation_.SetSmbdPid(getpid());
    simulation_.WriteFile("/etc/samba/smb.conf", kSmbConf);
    simulation_.ScriptCommand("rpm", {"-q", "samba"}, 0, "samba-4.1.0-1.x86_64\n");
    simulation_.ScriptCommand("rpm", {"-qi", "samba-4.1.0-1.x86_64"}, 0,
                              "Name        : samba\n"
                              "Install Date: Mon Aug  9 14:58:08 2010\n");
    simulation_.ScriptCommand("net", {"getlocalsid"}, 0,
                              "SID for domain ALPHA is: S-1-5-21-1-2-3\n");

    // One client connected to docs with a file open, served by a process
    // that has ended already, so that ForceClose finds it gone at once.
    clientPid_ = fork();
    // The child exits at once; the parent keeps its pid, which the scripted smbstatus reply below
    // names as the serving process.
    if (clientPid_ == 0) _exit(0);
    const std::string pid = std::to_string(clientPid_);
    // The same process and protection fragments appear in the session, the connection and the open
    // file, so all three name one serving process; the InstanceIDs used below, Samba:session:11:99
    // and Samba:connection:21:99, carry the same numbers.
    const std::string process = "\"server_id\": {\"pid\": \"" + pid + "\", \"unique_id\": \"99\"}";
    const std::string protection =
        "\"encryption\": {\"cipher\": \"-\", \"degree\": \"none\"}, "
        "\"signing\": {\"cipher\": \"AES-128-GMAC\", \"degree\": \"partial\"}";
    simulation_.ScriptCommand(
        "smbstatus", {"--json"}, 0,
        "{\"sessions\": {\"11\": {" + process + ", \"uid\": 1000, \"username\": \"ann\", "
        "\"groupname\": \"staff\", \"remote_machine\": \"beta\", "
        "\"hostname\": \"ipv4:192.0.2.7:50912\", \"session_dialect\": \"SMB3_11\", " + protection + "}}, "
        "\"tcons\": {\"21\": {" + process + ", \"service\": \"docs\", \"session_id\": \"11\", "
        "\"machine\": \"beta\", \"connected_at\": \"2026-12-13T07:01:41.934276+00:00\", " + protection + "}}, "
        "\"open_files\": {\"/srv/docs/a.txt\": {\"service_path\": \"/srv/docs\", \"filename\": \"a.txt\", "
        "\"opens\": {\"" + pid + "/3\": {" + process + ", \"uid\": 1000, \"share_file_id\": \"3\", "
        "\"sharemode\": {\"READ\": true}, \"access_mask\": {\"READ_DATA\": true}, "
        "\"oplock\": {}, \"lease\": {}, \"opened_at\": \"2026-12-13T07:01:41.934864+00:00\"}}}}}");
    // Replies for shutting that process down and closing docs are scripted to succeed with no
    // output.
    simulation_.ScriptCommand("smbcontrol", {"--", pid, "shutdown"}, 0, "");
    simulation_.ScriptCommand("smbcontrol", {"--", "smbd", "close-share", "docs"}, 0, "");
  }

  // Reaps the forked child so that it doesn't remain a zombie after the test.
  ~SchemaConformance() override { waitpid(clientPid_, nullptr, 0); }

  const MofClass* Class(const std::string& name) const {
    const auto found = classes_.find(name);
    return found == classes_.end() ? nullptr : &found->second;
  }

  // Each library is loaded once, on first use, and cached by location; the returned reference
  // stays valid while libraries_ owns it.
  cmpihost::Library& LibraryOf(const SfcbRegistration& r) {
    std::unique_ptr<cmpihost::Library>& library = libraries_[r.location];
    if (!library) {
      library =
          std::make_unique<cmpihost::Library>(host_, kLibraryDir + "/lib" + r.location + ".so");
    }
    return *library;
  }

  // Drives every registered provider through every operation its types name,
  // with the sources and paths the instance providers hand out.
  std::vector<Returned> AskEveryProvider() {
    std::vector<Returned> returned;
    std::vector<ObjectPath> endPoints;  // instance paths of the non-association classes
    // Every outcome is recorded with a label built from provider, operation and class, which the
    // tests then search by substring.
    const auto record = [&](const SfcbRegistration& r, const std::string& what, Outcome out) {
      returned.push_back(
          {r.provider + " " + what + " " + r.className, r.provider, r.className, std::move(out)});
    };
    // Pass 0 covers the non-association classes and collects their instance paths into endPoints;
    // pass 1 uses those paths as sources for every association provider.
    for (int pass = 0; pass < 2; ++pass) {  // instance classes first, then the associations
      for (const SfcbRegistration& r : registrations_) {
        const MofClass* declared = Class(r.className);
        // Registrations whose class our schema doesn't declare, such as the CIM_Inst* indication
        // classes, are skipped.
        if (declared == nullptr || declared->isAssociation != (pass == 1)) continue;
        const ObjectPath classPath(kNameSpace, r.className);
        if (r.types.count("instance")) {
          cmpihost::InstanceMI mi = LibraryOf(r).instanceMI(r.provider);
          const Outcome names = mi.enumInstanceNames(root_, classPath);
          // Each enumerated path is also fetched with getInstance, so instances are checked both
          // alone and as part of the enumeration.
          for (const ObjectPath& path : names.paths()) {
            if (pass == 0) endPoints.push_back(path);
            record(r, "getInstance " + path.toString(), mi.getInstance(root_, path));
          }
          record(r, "enumInstanceNames", names);
          record(r, "enumInstances", mi.enumInstances(root_, classPath));
        }
        if (r.types.count("association")) {
          cmpihost::AssociationMI mi = LibraryOf(r).associationMI(r.provider);
          for (const ObjectPath& source : endPoints) {
            const std::string from = " from " + source.toString();
            record(r, "associators" + from, mi.associators(root_, source));
            record(r, "associatorNames" + from, mi.associatorNames(root_, source));
            record(r, "references" + from, mi.references(root_, source));
            record(r, "referenceNames" + from, mi.referenceNames(root_, source));
          }
        }
        if (r.types.count("method")) {
          cmpihost::MethodMI mi = LibraryOf(r).methodMI(r.provider);
          const MofClass* c = Class(r.className);
          // Every declared method is invoked once: ReleaseExportedShare on a share that is absent,
          // CreateExportedShare with a goal and /etc/samba, ModifyExportedShare with a goal alone,
          // and DisconnectShareClients on docs; any other method gets no arguments.
          for (const MofMethod& method : c->methods) {
            cmpihost::ValueList in;
            if (method.name == "ReleaseExportedShare") {
              in.set("TheShare", Value::Ref(ObjectPath(kNameSpace, "VLX_SambaFileShare")
                                                .key("InstanceID", "Samba:nothere")));
            } else if (method.name == "CreateExportedShare") {
              in.set("goal", "Samba:newx;Comment=new");
              in.set("SharedElementPath", "/etc/samba");
            } else if (method.name == "ModifyExportedShare") {
              in.set("goal", "Samba:docsx;Comment=changed");
            } else if (method.name == "DisconnectShareClients") {
              in.set("TheShare", Value::Ref(ObjectPath(kNameSpace, "VLX_SambaFileShare")
                                                .key("InstanceID", "Samba:docs")));
            }
            // ForceClose goes to the one scripted session's path; every other method goes to the
            // class path.
            const ObjectPath target =
                method.name == "ForceClose"
                    ? ObjectPath(kNameSpace, r.className).key("InstanceID", "Samba:session:11:99")
                    : classPath;
            record(r, "invokeMethod " + method.name,
                   mi.invokeMethod(root_, target, method.name, in));
          }
        }
      }
    }
    return returned;
  }

  // Checks a path against its class: declared, exactly its keys, their types.
  void ExpectPathConforms(const ObjectPath& path, const std::string& where) {
    const MofClass* c = Class(path.className);
    ASSERT_NE(c, nullptr) << where << ": undeclared class " << path.className;
    // The names are compared as sorted copies, so key order in the path doesn't matter.
    std::vector<std::string> keys = path.keys.names();
    std::vector<std::string> declaredKeys = c->keyNames();
    std::sort(keys.begin(), keys.end());
    std::sort(declaredKeys.begin(), declaredKeys.end());
    EXPECT_EQ(keys, declaredKeys) << where << ": keys of " << path.toString();
    for (const cmpihost::NamedValue& key : path.keys.items()) {
      const MofProperty* declared = c->property(key.name);
      // A key not declared as a property is skipped here, since the key comparison above has
      // already failed for it.
      if (declared == nullptr) continue;
      ExpectValueConforms(*declared, key.value, where + ", key " + key.name);
      // Keys count as seen too, so a property that only ever comes back as a key still meets the
      // coverage check.
      seen_[c->name].insert(key.name);
    }
  }

  void ExpectValueConforms(const MofProperty& declared, const Value& value,
                           const std::string& where) {
    EXPECT_EQ(value.type(), CmpiTypeOf(declared))
        << where << ": " << cmpihost::TypeName(value.type()) << " where the schema says "
        << declared.type;
    // A non-null reference must name exactly the declared class, not a subclass, and the path it
    // holds is checked in turn.
    if (declared.isRef && value.type() == CMPI_ref && !value.isNull()) {
      EXPECT_EQ(value.asRef().className, declared.type) << where;
      ExpectPathConforms(value.asRef(), where);
    }
  }

  // Checks an instance: declared class and properties, every key property set.
  void ExpectInstanceConforms(const Instance& instance, const std::string& where) {
    const MofClass* c = Class(instance.className());
    ASSERT_NE(c, nullptr) << where << ": undeclared class " << instance.className();
    for (const cmpihost::NamedValue& property : instance.properties.items()) {
      const MofProperty* declared = c->property(property.name);
      // An undeclared property fails, and the rest of the instance is still checked.
      EXPECT_NE(declared, nullptr) << where << ": undeclared property " << property.name;
      if (declared == nullptr) continue;
      ExpectValueConforms(*declared, property.value, where + ", property " + property.name);
      seen_[c->name].insert(property.name);
    }
    // Each key must be set and non-null among the instance's properties, not only in its path.
    for (const std::string& key : c->keyNames()) {
      const Value* value = instance.properties.find(key);
      EXPECT_TRUE(value != nullptr && !value->isNull()) << where << ": key " << key << " not set";
    }
    // An instance returned with an empty path is checked for its properties only.
    if (!instance.path.keys.empty()) ExpectPathConforms(instance.path, where + ", its path");
  }

  simhost::SimulatedHost simulation_;
  cmpihost::Host host_;
  std::map<std::string, std::unique_ptr<cmpihost::Library>> libraries_;
  cmpihost::Context root_ = cmpihost::Context::Principal("root");
  std::map<std::string, MofClass> classes_;
  std::vector<SfcbRegistration> registrations_;
  // Class -> the properties and keys that came back and were checked.
  std::map<std::string, std::set<std::string>> seen_;
  pid_t clientPid_ = -1;
};

TEST_F(SchemaConformance, EverythingTheProvidersReturnIsDeclared) {
  for (const Returned& r : AskEveryProvider()) {
    SCOPED_TRACE(r.label);
    // A C++ exception out of a provider fails the request, whatever it returned.
    EXPECT_FALSE(r.outcome.exceptionEscaped) << r.outcome.status.text();
    for (const Instance& instance : r.outcome.instances()) {
      ExpectInstanceConforms(instance, r.label);
    }
    for (const ObjectPath& path : r.outcome.paths()) ExpectPathConforms(path, r.label);
    if (r.label.find("invokeMethod") != std::string::npos) {
      // Every method call must succeed with a uint32 return value; a failed ASSERT here ends the
      // whole test.
      ASSERT_TRUE(r.outcome.ok()) << r.outcome.status.text();
      ASSERT_TRUE(r.outcome.returnValue().has_value());
      EXPECT_EQ(r.outcome.returnValue()->type(), CMPI_uint32);
    }
  }

  // The requests above bring every declared property back at least once, as
  // a property or as a key, so none of them went unchecked.
  for (const auto& [name, c] : classes_) {
    SCOPED_TRACE(name);
    std::set<std::string> declared;
    for (const MofProperty& p : c.properties) declared.insert(p.name);
    // seen_ is filled only by the checks above; seen_[name] makes an empty set for a class that
    // never came back, so every property it declares shows as missing.
    EXPECT_EQ(seen_[name], declared);
  }
}

// Each registered class is what its provider hands out: instance paths of the
// class for the instance classes, association paths for the associations.
TEST_F(SchemaConformance, EachRegisteredProviderServesItsClass) {
  std::map<std::string, std::set<std::string>> classesByProvider;
  for (const Returned& r : AskEveryProvider()) {
    // Only the requests with "Names" in their label (enumInstanceNames, associatorNames,
    // referenceNames) are kept; they return bare paths.
    if (r.label.find("Names") == std::string::npos) continue;  // paths only
    for (const ObjectPath& path : r.outcome.paths()) {
      // Only paths of the request's own registered class count for its provider.
      if (path.className == r.registeredClass) classesByProvider[r.provider].insert(path.className);
    }
  }
  for (const SfcbRegistration& r : registrations_) {
    // An indication provider is registered for the indication classes it
    // delivers, which have no instances to hand out.
    if (r.types == std::set<std::string>{"indication"}) continue;
    // Every non-indication registration must have seen its provider return at least one path of
    // its class.
    EXPECT_EQ(classesByProvider[r.provider].count(r.className), 1u)
        << r.provider << " returned no path of " << r.className;
  }
}

// Request classes and filters that name a class of the model reach exactly
// the Samba classes that the schema puts at or below it (the DMTF classes
// from the excerpt beside the tests).
TEST_F(SchemaConformance, SuperclassNamesReachTheClassesBelowThem) {
  // The model joins the DMTF excerpt with our classes, so chains run from ours up to the DMTF
  // roots.
  std::map<std::string, MofClass> model =
      ClassesByName(ReadMofClasses(ReadTextFile(FIXTURE_DIR "/dmtf_superclasses.mof")));
  for (const auto& [name, c] : classes_) model[name] = c;
  // CIM_Nothing names no class, so every request made with it must reach nothing.
  std::set<std::string> named = {"CIM_Nothing"};
  for (const auto& [name, c] : classes_) {
    named.insert(name);
    for (const std::string& superclass : SuperclassesOf(name, model)) named.insert(superclass);
  }

  // Every association provider, with its instance and association interfaces.
  std::vector<std::pair<cmpihost::InstanceMI, cmpihost::AssociationMI>> providers;
  std::set<std::string> seenProviders;
  for (const SfcbRegistration& r : registrations_) {
    // Each association provider is taken once, even when it is registered for several classes.
    if (!r.types.count("association") || !seenProviders.insert(r.provider).second) continue;
    cmpihost::Library& library = LibraryOf(r);
    providers.emplace_back(library.instanceMI(r.provider), library.associationMI(r.provider));
  }
  // Exactly two association providers are expected.
  ASSERT_EQ(providers.size(), 2u);
  const ObjectPath share = ObjectPath(kNameSpace, "VLX_SambaFileShare").key("InstanceID", "Samba:docs");
  // A share, its setting, and the session of the one client and its connection.
  const std::vector<ObjectPath> sources = {
      share,
      ObjectPath(kNameSpace, "VLX_SambaExportedFileShareSetting").key("InstanceID", "Samba:docs"),
      ObjectPath(kNameSpace, "VLX_SambaSession").key("InstanceID", "Samba:session:11:99"),
      ObjectPath(kNameSpace, "VLX_SambaShareConnection").key("InstanceID", "Samba:connection:21:99")};
  const auto classesOf = [](const std::vector<ObjectPath>& paths) {
    std::set<std::string> names;
    for (const ObjectPath& path : paths) names.insert(path.className);
    return names;
  };

  for (const std::string& name : named) {
    SCOPED_TRACE(name);
    std::set<std::string> associationsBelow;
    std::set<std::string> objectsBelow;  // of the classes an association ties
    for (const auto& [ours, c] : classes_) {
      // A class of ours counts as below the name when it is that class or a subclass of it in the
      // model.
      if (!IsSameOrSubclass(ours, name, model)) continue;
      (c.isAssociation ? associationsBelow : objectsBelow).insert(ours);
    }
    std::set<std::string> enumerated;
    std::set<std::string> referenced;
    std::set<std::string> reached;
    cmpihost::AssocFilter filter;
    // associatorNames takes this filter as its result class, so only associated objects at or
    // below the name should come back.
    filter.resultClass = name;
    for (auto& [instances, associations] : providers) {
      for (const std::string& c :
           classesOf(instances.enumInstanceNames(root_, ObjectPath(kNameSpace, name)).paths())) {
        enumerated.insert(c);
      }
      for (const std::string& c : classesOf(associations.referenceNames(root_, share, name).paths())) {
        referenced.insert(c);
      }
      for (const ObjectPath& source : sources) {
        for (const std::string& c :
             classesOf(associations.associatorNames(root_, source, filter).paths())) {
          reached.insert(c);
        }
      }
    }
    // With CIM_ManagedElement, for instance, enumerated holds no class, since no association class
    // is below it, while reached holds the object classes below it.
    EXPECT_EQ(enumerated, associationsBelow);
    // A share takes part in the associations of every class but the
    // session's two.
    std::set<std::string> shareAssociations = associationsBelow;
    shareAssociations.erase("VLX_SambaSessionConnectionAssn");
    shareAssociations.erase("VLX_SambaSessionOpenFileAssn");
    // referenceNames from the share, with the name as result class, must reach the associations
    // below it, apart from the two that tie sessions.
    EXPECT_EQ(referenced, shareAssociations);
    // The associated objects reached from all four sources must be exactly the non-association
    // classes at or below the name.
    EXPECT_EQ(reached, objectsBelow);
  }
}

}  // namespace
}  // namespace schema_test
