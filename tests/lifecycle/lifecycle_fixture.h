// libvantrel loaded through the CMPI host on a fresh simulated Samba host:
// its lifecycle indication provider, and the instance interfaces whose
// getInstance the indications' instances are compared with.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "simulated_host.h"

namespace lifecycle_test {

inline constexpr const char* kNameSpace = "root/cimv2";
inline constexpr const char* kShareClass = "VLX_SambaFileShare";
inline constexpr const char* kSettingClass = "VLX_SambaExportedFileShareSetting";
inline constexpr const char* kServiceClass = "VLX_SambaFileExportService";
inline constexpr const char* kAdmin = "sambaadmin";
inline constexpr const char* kGuest = "guest";
inline constexpr const char* kSmbConf = "/etc/samba/smb.conf";
// How long a test waits for an indication before it fails.
inline constexpr std::chrono::seconds kPatience{20};

// One indication in a comparable form: its class, the class of its
// SourceInstance and the share it names ("" for the service).
struct Seen {
  std::string indicationClass;
  std::string sourceClass;
  std::string share;
  bool operator<(const Seen& other) const;
  bool operator==(const Seen& other) const;
};
void PrintTo(const Seen& seen, std::ostream* os);

Seen Describe(const cmpihost::Instance& indication);

// The threads of this process.
std::size_t ThreadCount();

// Replaces smb.conf the way editors and the providers do: a new file
// renamed over it.
void ReplaceSmbConf(const std::string& text);

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest();

  cmpihost::Context Admin() const { return cmpihost::Context::Principal(kAdmin); }
  static cmpihost::ObjectPath FilterClassPath(const std::string& indicationClass = "CIM_InstCreation");

  // authorizeFilter, activateFilter and enableIndications for one filter,
  // each expected to succeed.
  void Subscribe();

  // Appends a share of its own to smb.conf (written in place) and waits for
  // its two creations, twice: every indication of a change made before has
  // then been delivered. Returns those, without the markers'.
  std::vector<cmpihost::DeliveredIndication> DeliveredBeforeMarker();

  // getInstance of a share or setting (shareName) or of the service ("").
  cmpihost::Instance GetInstance(const std::string& className, const std::string& shareName);

  simhost::SimulatedHost sim_;
  cmpihost::Host host_;
  cmpihost::Library library_;
  cmpihost::IndicationMI indications_;
  int markers_ = 0;
};

}  // namespace lifecycle_test
