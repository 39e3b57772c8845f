/*
 * Drives the lifecycle tests: the fixture loads the provider library into a simulated host with
 * Samba installed, subscribes to instance indications, and reads instances through the instance
 * providers. Each delivered indication is reduced to a Seen, meaning its class plus its source
 * instance's class and share, for order-free comparison. A test writes smb.conf with
 * ReplaceSmbConf, calls Subscribe, writes the change, then calls DeliveredBeforeMarker. That call
 * appends marker shares, waits until their indications arrive, and clears the host's deliveries.
 */
#include "lifecycle_fixture.h"

#include <dirent.h>
#include <stdio.h>

#include <algorithm>
#include <ostream>
#include <tuple>

namespace lifecycle_test {

// Orders by indicationClass, then sourceClass, then share, which is all that sorting the expected
// and seen lists needs.
bool Seen::operator<(const Seen& other) const {
  return std::tie(indicationClass, sourceClass, share) <
         std::tie(other.indicationClass, other.sourceClass, other.share);
}

bool Seen::operator==(const Seen& other) const {
  return std::tie(indicationClass, sourceClass, share) ==
         std::tie(other.indicationClass, other.sourceClass, other.share);
}

void PrintTo(const Seen& seen, std::ostream* os) {
  *os << seen.indicationClass << "(" << seen.sourceClass << " " << seen.share << ")";
}

// A missing or null SourceInstance leaves sourceClass and share empty. The service gets an empty
// share even if it carries an ElementName, matching how its instance is keyed and fetched with an
// empty share.
Seen Describe(const cmpihost::Instance& indication) {
  Seen seen{indication.className(), "", ""};
  const cmpihost::Value* source = indication.properties.find("SourceInstance");
  if (source == nullptr || source->isNull()) return seen;
  const cmpihost::Instance& instance = source->asInstance();
  seen.sourceClass = instance.className();
  if (const cmpihost::Value* name = instance.properties.find("ElementName");
      name != nullptr && seen.sourceClass != kServiceClass) {
    seen.share = name->asString();
  }
  return seen;
}

// Counts the entries of /proc/self/task, one per thread, skipping "." and "..". It returns 0 if
// the directory cannot be opened.
std::size_t ThreadCount() {
  std::size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (struct dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// Writing to a sibling file and renaming it over smb.conf means a reader sees the old text or the
// new, never a partial file. The rename replaces a symbolic link at smb.conf. A failed ASSERT here
// ends only this helper, not the calling test.
void ReplaceSmbConf(const std::string& text) {
  const std::string fresh = std::string(kSmbConf) + ".new";
  simhost::SimulatedHost::WriteFile(fresh, text);
  ASSERT_EQ(rename(fresh.c_str(), kSmbConf), 0);
}

LifecycleTest::LifecycleTest() : library_(host_, VANTREL_LIBRARY), indications_(library_.indicationMI("sambalifecycle")) {
  sim_.InstallSamba();
  sim_.SetPrivilege(kAdmin, 0x10);
  sim_.SetPrivilege(kGuest, 0x01);
}

cmpihost::ObjectPath LifecycleTest::FilterClassPath(const std::string& indicationClass) {
  return cmpihost::ObjectPath(kNameSpace, indicationClass);
}

// Authorize, activate and enable run in that order, each required to return the default,
// successful Status.
void LifecycleTest::Subscribe() {
  const cmpihost::ObjectPath path = FilterClassPath();
  ASSERT_EQ(indications_.authorizeFilter(Admin(), "CIM_InstCreation", path, std::string(kAdmin)).status,
            cmpihost::Status{});
  ASSERT_EQ(indications_.activateFilter(Admin(), "CIM_InstCreation", path).status, cmpihost::Status{});
  ASSERT_EQ(indications_.enableIndications(Admin()).status, cmpihost::Status{});
}

std::vector<cmpihost::DeliveredIndication> LifecycleTest::DeliveredBeforeMarker() {
  // The first marker may share one comparison with the change before it, and
  // that comparison may deliver some of the change's indications after the
  // marker's; once the second marker's arrive, that comparison has ended.
  std::vector<std::string> markers;
  std::vector<cmpihost::DeliveredIndication> before;
  for (int round = 0; round < 2; ++round) {
    // The counter is a member, so marker names never repeat within one test: zz_marker1 and
    // zz_marker2 for the first row, zz_marker3 and zz_marker4 for the next.
    markers.push_back("zz_marker" + std::to_string(++markers_));
    std::string text = sim_.ReadFile(kSmbConf);
    // Ensures the marker's section header starts on a line of its own.
    if (!text.empty() && text.back() != '\n') text += '\n';
    // Written in place, so that a symbolic link at smb.conf stays.
    simhost::SimulatedHost::WriteFile(kSmbConf, text + "[" + markers.back() + "]\n");
    // Each pass waits for one delivery more than the last, then counts the marker's indications.
    // Two, one from the share class and one from the setting class, end the wait.
    for (std::size_t wanted = 1;; ++wanted) {
      if (!host_.waitForDeliveries(wanted, kPatience)) {
        ADD_FAILURE() << "the marker share " << markers.back() << " was not indicated";
        return before;
      }
      std::size_t seen = 0;
      for (const auto& delivered : host_.delivered()) seen += Describe(delivered.indication).share == markers.back();
      if (seen == 2) break;
    }
  }
  for (const auto& delivered : host_.delivered()) {
    const std::string share = Describe(delivered.indication).share;
    // Marker indications are dropped; the markers stay in the file until the next ReplaceSmbConf
    // overwrites it.
    if (std::find(markers.begin(), markers.end(), share) == markers.end()) before.push_back(delivered);
  }
  host_.clearDelivered();
  return before;
}

cmpihost::Instance LifecycleTest::GetInstance(const std::string& className, const std::string& shareName) {
  // Each class is served by its own instance provider; any class other than the share and setting
  // classes goes to the service's provider.
  const std::string provider = className == kShareClass     ? "tallowen"
                               : className == kSettingClass ? "ferngild"
                                                            : "quendor";
  cmpihost::InstanceMI mi = library_.instanceMI(provider);
  cmpihost::ObjectPath path(kNameSpace, className);
  if (className == kServiceClass) {
    path.key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
        .key("SystemName", "VLX_UnitaryComputerSystem")
        .key("CreationClassName", kServiceClass)
        .key("Name", "sambaservice");
  } else {
    path.key("InstanceID", "Samba:" + shareName);
  }
  cmpihost::Outcome outcome = mi.getInstance(Admin(), path);
  EXPECT_EQ(outcome.status, cmpihost::Status{}) << outcome.status.text();
  std::vector<cmpihost::Instance> instances = outcome.instances();
  // On a wrong count it records the failure and returns an empty Instance, so the caller's
  // property comparisons fail instead of reading a missing element.
  if (instances.size() != 1) {
    ADD_FAILURE() << "getInstance of " << path.toString() << " returned " << instances.size() << " instances";
    return cmpihost::Instance();
  }
  return instances.front();
}

}  // namespace lifecycle_test
