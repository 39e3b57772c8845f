#include "shares/registry_changes.h"

#include <functional>

#include "conf/atomic_replace.h"
#include "conf/conf_text.h"
#include "conf/host_paths.h"
#include "conf/trevix_log.h"

namespace {

using samba_registry::Command;

struct Step {
  Command command;
  std::vector<Command> undo;  // run in this order
};

// Runs the steps, reads the outcome back and undoes everything when a step
// fails or the outcome is not served as asked; `undoFile` puts back what
// the caller changed in smb.conf before. A change kept goes to the running
// server.
int RunAndVerify(CurrentReading& current, ChangeKind kind, const std::vector<Step>& steps,
                 std::string_view shareName, const std::vector<ParameterSetting>* settings, std::string* problem,
                 ServerStep* serverStep, const std::function<bool()>& undoFile = nullptr) {
  std::string failure;
  size_t done = 0;
  while (done < steps.size() && samba_registry::Run(steps[done].command, failure)) ++done;
  std::string why;
  if (done == steps.size()) {
    FileBytes smbConf;
    const bool read = ReadWholeFile(host_paths::kSmbConf, smbConf);
    samba_registry::NetConfRegistry registry;
    std::optional<SambaConfiguration> after;
    why = WhyNotServed(current, read ? smbConf.view() : std::string_view(), registry, shareName, settings, after);
    if (why.empty()) {
      ApplyWrittenChange(kind, shareName, current.conf, *after, serverStep);
      return 0;
    }
  }
  std::string lost;
  for (size_t step = done; step-- > 0;) {
    for (const Command& command : steps[step].undo) {
      std::string undoFailure;
      if (!samba_registry::Run(command, undoFailure)) lost += "; " + undoFailure;
    }
  }
  if (undoFile && !undoFile()) lost += "; smb.conf could not be put back";
  const std::string undone = lost.empty() ? "what was done is undone" : "undoing failed too" + lost;
  if (!failure.empty()) {
    Tell(problem, "The change was not made: " + failure + "; " + undone);
    return -11;
  }
  Tell(problem, "The change was not made: " + why + "; " + undone);
  return -10;
}

const RegistrySection& SectionOf(const CurrentReading& current, const ConfShare& share) {
  return current.conf.registrySections[static_cast<size_t>(share.registrySection)];
}

// What puts back the registry's own value of `parameter` in `section`, the
// share `name`, once `net conf setparm` has set it: net stores every
// parameter under the name Samba spells it.
std::vector<Command> Restoring(const RegistrySection& section, const std::string& name, SambaParameter parameter) {
  const char* spelled = InfoOf(parameter).name;
  for (const RegistryParameterLine& line : section.lines) {
    if (EqualsIgnoringAsciiCase(line.name, spelled)) {
      return {samba_registry::SetParameter(name, spelled, std::string(line.value))};
    }
  }
  return {samba_registry::DeleteParameter(name, spelled)};
}

}  // namespace

int CreateRegistryShare(CurrentReading& current, const char* shareName, const std::vector<ParameterSetting>& settings,
                        std::string* problem, ServerStep* serverStep) {
  const std::string name = shareName;
  // net adds "guest ok = no" and "read only = yes" to the path: the share
  // keeps only what was asked, as a share written to smb.conf does.
  std::vector<Step> steps = {{samba_registry::AddShare(name, settings.front().value), {samba_registry::DeleteShare(name)}},
                             {samba_registry::DeleteParameter(name, "guest ok"), {}}};
  bool readOnlyAsked = false;
  for (const ParameterSetting& setting : settings) {
    if (setting.parameter == SambaParameter::Path) continue;
    readOnlyAsked = readOnlyAsked || setting.parameter == SambaParameter::ReadOnly;
    steps.push_back({samba_registry::SetParameter(name, InfoOf(setting.parameter).name, setting.value), {}});
  }
  if (!readOnlyAsked) steps.push_back({samba_registry::DeleteParameter(name, InfoOf(SambaParameter::ReadOnly).name), {}});
  return RunAndVerify(current, ChangeKind::kCreate, steps, name, &settings, problem, serverStep);
}

int ModifyRegistryShare(CurrentReading& current, size_t share, const std::vector<ParameterSetting>& settings,
                        std::string* problem, ServerStep* serverStep) {
  const ConfShare& changed = current.conf.shares[share];
  const std::string name(changed.name);
  std::vector<Step> steps;
  for (const ParameterSetting& setting : settings) {
    steps.push_back({samba_registry::SetParameter(name, InfoOf(setting.parameter).name, setting.value),
                     Restoring(SectionOf(current, changed), name, setting.parameter)});
  }
  return RunAndVerify(current, ChangeKind::kModify, steps, name, &settings, problem, serverStep);
}

int DeleteRegistryShare(CurrentReading& current, size_t share, std::string* problem, ServerStep* serverStep) {
  const ConfShare& deleted = current.conf.shares[share];
  const std::string name(deleted.name);
  // Its section comes back as it was, parameter by parameter.
  Step step{samba_registry::DeleteShare(name), {}};
  for (const RegistryParameterLine& line : SectionOf(current, deleted).lines) {
    step.undo.push_back(samba_registry::SetParameter(name, std::string(line.name), std::string(line.value)));
  }
  std::function<bool()> undoFile;
  const std::string_view old = current.bytes.view();
  const SmbConfEdits edits = WithShareRemoved(old, current.conf, share);
  if (deleted.inFile && !edits.ChangesNothing(old)) {
    if (ReplaceSmbConfKeepingBackup(old, edits.Pieces(old)) != 0) return -2;
    undoFile = [old] { return ReplaceSmbConfAtomically(old) == 0; };
  }
  return RunAndVerify(current, ChangeKind::kRelease, {step}, name, nullptr, problem, serverStep, undoFile);
}
