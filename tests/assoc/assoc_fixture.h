// Drives libvantrel's association provider through the CMPI host on a fresh
// simulated Samba host: Samba installed, "root" privileged, no smb.conf yet.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "simulated_host.h"

namespace assoc_test {

using cmpihost::ObjectPath;

// Requests come from a namespace other than the usual one, so a path that
// took its namespace from anywhere but the request shows.
inline const std::string kNameSpace = "root/samba";

inline ObjectPath SharePath(const std::string& share) {
  return ObjectPath(kNameSpace, "VLX_SambaFileShare").key("InstanceID", "Samba:" + share);
}

inline ObjectPath SettingPath(const std::string& share) {
  return ObjectPath(kNameSpace, "VLX_SambaExportedFileShareSetting")
      .key("InstanceID", "Samba:" + share);
}

inline ObjectPath ServicePath() {
  return ObjectPath(kNameSpace, "VLX_SambaFileExportService")
      .key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
      .key("SystemName", "VLX_UnitaryComputerSystem")
      .key("CreationClassName", "VLX_SambaFileExportService")
      .key("Name", "sambaservice");
}

inline ObjectPath ElementSettingDataPath(const std::string& share) {
  return ObjectPath(kNameSpace, "VLX_SambaElementSettingDataAssn")
      .key("ManagedElement", SharePath(share))
      .key("SettingData", SettingPath(share));
}

inline ObjectPath ServiceAffectsElementPath(const std::string& share) {
  return ObjectPath(kNameSpace, "VLX_SambaServiceAffectsElementAssn")
      .key("AffectedElement", SharePath(share))
      .key("AffectingElement", ServicePath());
}

// The instance of an association path: the path, and its two reference keys
// as properties as well.
inline cmpihost::Instance AssociationInstance(const ObjectPath& path) {
  cmpihost::Instance instance(path);
  for (const cmpihost::NamedValue& key : path.keys.items()) instance.set(key.name, key.value);
  return instance;
}

inline std::vector<cmpihost::Instance> AssociationInstances(const std::vector<ObjectPath>& paths) {
  std::vector<cmpihost::Instance> instances;
  for (const ObjectPath& path : paths) instances.push_back(AssociationInstance(path));
  return instances;
}

inline cmpihost::Instance ElementSettingDataInstance(const std::string& share) {
  return AssociationInstance(ElementSettingDataPath(share));
}

// The paths of instances, in their order.
inline std::vector<ObjectPath> PathsOf(const std::vector<cmpihost::Instance>& instances) {
  std::vector<ObjectPath> paths;
  for (const cmpihost::Instance& instance : instances) paths.push_back(instance.path);
  return paths;
}

// A class path in the request namespace.
inline ObjectPath ClassPath(const std::string& className) {
  return ObjectPath(kNameSpace, className);
}

// smb.conf with a global section and the shares docs and music, in that order.
inline const char* const kTwoShares =
    "[global]\n"
    "\tworkgroup = SALES\n"
    "[docs]\n"
    "\tpath = /srv/docs\n"
    "\tcomment = Documents\n"
    "[music]\n"
    "\tpath = /srv/music\n";

// smb.conf without any share.
inline const char* const kNoShare = "[global]\n\tworkgroup = SALES\n";

class AssocProviderTest : public ::testing::Test {
 public:
  AssocProviderTest() {
    simulation.InstallSamba();
    simulation.SetPrivilege("root", 0x10);
  }

  static void WriteSmbConf(const std::string& text) {
    simhost::SimulatedHost::WriteFile("/etc/samba/smb.conf", text);
  }

  simhost::SimulatedHost simulation;
  cmpihost::Host host;
  cmpihost::Library library{host, VANTREL_LIBRARY};
  cmpihost::InstanceMI instanceMI = library.instanceMI("vantrel");
  cmpihost::AssociationMI associationMI = library.associationMI("vantrel");
  cmpihost::Context root = cmpihost::Context::Principal("root");
};

}  // namespace assoc_test
