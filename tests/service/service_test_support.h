// A fixture for the export service provider (quendor): a fresh simulated
// Samba host with a privileged principal, and libquendor loaded through the
// CMPI host with its instance and method interfaces.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "simulated_host.h"

namespace service_test {

inline constexpr const char* kNameSpace = "root/cimv2";
inline constexpr const char* kServiceClass = "VLX_SambaFileExportService";
inline constexpr const char* kAdmin = "sambaadmin";
inline constexpr std::uint32_t kSambaPrivilege = 0x10;

// The path a client names the service by.
cmpihost::ObjectPath ServicePath();

// The property lines of the first section headed exactly [name] in text,
// blank lines left out; nullopt when there is no such section.
std::optional<std::vector<std::string>> SectionLines(const std::string& text,
                                                     const std::string& name);

// A process number that named a process a moment ago and names none now.
pid_t DeadPid();

class ServiceTest : public ::testing::Test {
 protected:
  ServiceTest();

  cmpihost::Context Admin() const { return cmpihost::Context::Principal(kAdmin); }

  cmpihost::Outcome Call(const std::string& method, const cmpihost::ValueList& in = {});
  // The one instance enumInstances returns (fails the test otherwise).
  cmpihost::Instance ServiceInstance();

  std::string SmbConf() const { return sim_.ReadFile("/etc/samba/smb.conf"); }
  void WriteSmbConf(const std::string& text) const { sim_.WriteFile("/etc/samba/smb.conf", text); }

  // LOG_ERR lines of the "TREVIX" log, oldest first.
  std::vector<std::string> ErrorLog() const;

  simhost::SimulatedHost sim_;
  cmpihost::Host host_;
  cmpihost::Library library_;
  cmpihost::InstanceMI instances_;
  cmpihost::MethodMI methods_;
};

}  // namespace service_test
