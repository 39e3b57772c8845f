#include "shares/change_reading.h"

#include "conf/host_paths.h"
#include "conf/trevix_log.h"

CurrentReading::CurrentReading(const char* shareName) {
  read = ReadWholeFile(host_paths::kSmbConf, bytes);
  const std::string_view text = read ? bytes.view() : std::string_view();
  // The partial reading logs nothing: a whole reading may follow.
  conf = ReadSambaConfiguration(text, false, shareName, true, &registry);
  if (conf.needsWholeReading) conf = ReadSambaConfiguration(text, true, nullptr, true, &registry);
}

std::string WhyNotServed(CurrentReading& current, std::string_view smbConf, RegistrySource& registry,
                         std::string_view shareName, const std::vector<ParameterSetting>* settings,
                         std::optional<SambaConfiguration> after) {
  const SambaConfiguration& before = current.conf;
  if (!after) {
    after = ReadSambaConfiguration(smbConf, false, before.partial ? before.onlyShare.c_str() : nullptr, false,
                                   &registry);
  }
  if (!after->registryProblem.empty()) return after->registryProblem;
  if (!after->needsWholeReading) return WhyNotServedAsAsked(before, *after, shareName, settings);
  // The new configuration lets other shares depend on this one: both whole.
  return WhyNotServedAsAsked(ReadSambaConfiguration(current.bytes.view(), false, nullptr, false, &current.registry),
                             ReadSambaConfiguration(smbConf, false, nullptr, false, &registry), shareName, settings);
}

void Tell(std::string* problem, const std::string& text) {
  trevix_log::Error("%s", text.c_str());
  if (problem != nullptr) *problem = text;
}
