/*
 * Opens and closes every share change: the reading made under the change lock, the check of a new
 * configuration against it, and the report to the running server. CurrentReading reads smb.conf
 * once and reads the registry through its own listing, first narrowed to one share and again whole
 * when that share may have dependants. WhyNotServed reads the new configuration the same way,
 * partly or whole, so that the two readings compare like with like. ApplyWrittenChange then
 * decides from the change kind, and for a modify from ChangeNarrows on the share's values before
 * and after, whether connected clients must lose their connections.
 */
#include "shares/change_reading.h"

#include "conf/host_paths.h"
#include "conf/trevix_log.h"
#include "shares/share_narrowing.h"

CurrentReading::CurrentReading(const char* shareName) {
  read = ReadWholeFile(host_paths::kSmbConf, bytes);
  // A file that cannot be read is parsed as empty text; `read` records the difference.
  const std::string_view text = read ? bytes.view() : std::string_view();
  // The partial reading logs nothing: a whole reading may follow.
  conf = ReadSambaConfiguration(text, false, shareName, true, &registry);
  // The whole reading passes true where the partial one passed false, so only this reading logs.
  if (conf.needsWholeReading) conf = ReadSambaConfiguration(text, true, nullptr, true, &registry);
}

std::string WhyNotServed(CurrentReading& current, std::string_view smbConf, RegistrySource& registry,
                         std::string_view shareName, const std::vector<ParameterSetting>* settings,
                         std::optional<SambaConfiguration>& after) {
  const SambaConfiguration& before = current.conf;
  if (!after) {
    // A partial `before` names its share in onlyShare, and the new text is narrowed to that same
    // share.
    after = ReadSambaConfiguration(smbConf, false, before.partial ? before.onlyShare.c_str() : nullptr, false,
                                   &registry);
  }
  if (!after->needsWholeReading) {
    // A registry problem wins over any comparison of settings.
    return after->registryProblem.empty() ? WhyNotServedAsAsked(before, *after, shareName, settings)
                                          : after->registryProblem;
  }
  // The new configuration lets other shares depend on this one: both whole.
  after = ReadSambaConfiguration(smbConf, false, nullptr, false, &registry);
  if (!after->registryProblem.empty()) return after->registryProblem;
  // current.conf may be partial, so the old text is read whole again, using the registry listing
  // that was kept so that net does not run twice.
  return WhyNotServedAsAsked(ReadSambaConfiguration(current.bytes.view(), false, nullptr, false, &current.registry),
                             *after, shareName, settings);
}

void ApplyWrittenChange(ChangeKind kind, std::string_view shareName, const SambaConfiguration& before,
                        const SambaConfiguration& after, ServerStep* serverStep) {
  FinishedShareChange change{std::string(shareName), kind == ChangeKind::kRelease};
  if (kind == ChangeKind::kModify) {
    // FindShare gives shares.size() for a missing share, which the test below takes as a reason to
    // close connections.
    const size_t was = before.FindShare(shareName);
    const size_t is = after.FindShare(shareName);
    // Both readings hold the share (the change was checked against them);
    // were one not to, closing its connections is the safe side.
    change.closeConnections = was == before.shares.size() || is == after.shares.size() ||
                              ChangeNarrows(ValuesOf(before.shares[was]), ValuesOf(after.shares[is]));
  }
  const ServerStep step = ApplyToRunningServer(change);
  // A null serverStep means the caller does not want the outcome.
  if (serverStep != nullptr) *serverStep = step;
}

void Tell(std::string* problem, const std::string& text) {
  trevix_log::Error("%s", text.c_str());
  if (problem != nullptr) *problem = text;
}
