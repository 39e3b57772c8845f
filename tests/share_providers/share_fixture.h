// A simulated Samba host with the share and setting providers loaded through
// the CMPI host, and the served operations by name.
#pragma once

#include <syslog.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmpihost/provider.h"
#include "simulated_host.h"

namespace share_test {

inline const std::string kTallowen = TALLOWEN_LIBRARY;
inline const std::string kFerngild = FERNGILD_LIBRARY;
inline const std::string kVantrel = VANTREL_LIBRARY;

inline const std::string kShareClass = "VLX_SambaFileShare";
inline const std::string kSettingClass = "VLX_SambaExportedFileShareSetting";

// A provider as one library carries it.
struct Served {
  std::string library;
  std::string provider;
  std::string className;
};

// The share and setting providers in every library that carries them.
inline std::vector<Served> AllServed() {
  return {{kTallowen, "tallowen", kShareClass},
          {kVantrel, "tallowen", kShareClass},
          {kFerngild, "ferngild", kSettingClass},
          {kVantrel, "ferngild", kSettingClass}};
}

inline const std::vector<std::string> kServedOperations = {"enumInstanceNames", "enumInstances",
                                                           "getInstance"};

inline cmpihost::ObjectPath SharePath(const std::string& className, const std::string& shareName) {
  return cmpihost::ObjectPath("root/cimv2", className).key("InstanceID", "Samba:" + shareName);
}

// A fresh simulated host where Samba is installed and "root" holds the
// providers' privilege.
class ShareProvidersTest : public ::testing::Test {
 protected:
  ShareProvidersTest() {
    simhost::SimulatedHost::InstallSamba();
    simhost::SimulatedHost::SetPrivilege("root", 0x10);
  }

  static void WriteSmbConf(const std::string& text) {
    simhost::SimulatedHost::WriteFile("/etc/samba/smb.conf", text);
  }

  // The provider's instance MI, loaded once per library for the test.
  cmpihost::InstanceMI& InstanceMIOf(const Served& served) {
    for (auto& loaded : loaded_) {
      if (loaded->library->path() == served.library && loaded->provider == served.provider) {
        return loaded->mi;
      }
    }
    auto library = std::make_unique<cmpihost::Library>(host_, served.library);
    cmpihost::InstanceMI mi = library->instanceMI(served.provider);
    loaded_.push_back(std::make_unique<Loaded>(Loaded{std::move(library), served.provider, mi}));
    return loaded_.back()->mi;
  }

  // Runs a served operation; getInstance asks for the share `shareName`.
  cmpihost::Outcome Run(const Served& served, const std::string& operation,
                        const cmpihost::Context& context, const std::string& shareName = "data") {
    cmpihost::InstanceMI& mi = InstanceMIOf(served);
    const cmpihost::ObjectPath classPath("root/cimv2", served.className);
    if (operation == "enumInstanceNames") return mi.enumInstanceNames(context, classPath);
    if (operation == "enumInstances") return mi.enumInstances(context, classPath);
    return mi.getInstance(context, SharePath(served.className, shareName));
  }

  // The log lines at LOG_ERR (the mask lets nothing less urgent through).
  static std::vector<std::string> ErrorLines() {
    std::vector<std::string> lines;
    for (const auto& record : simhost::SimulatedHost::Log()) {
      if (record.priority <= LOG_ERR) lines.push_back(record.message);
    }
    return lines;
  }

  simhost::SimulatedHost sim_;
  cmpihost::Host host_;

 private:
  struct Loaded {
    std::unique_ptr<cmpihost::Library> library;
    std::string provider;
    cmpihost::InstanceMI mi;
  };
  // Declared after host_, so the libraries go before the host.
  std::vector<std::unique_ptr<Loaded>> loaded_;
};

}  // namespace share_test
