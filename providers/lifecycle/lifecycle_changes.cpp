#include "providers/lifecycle/lifecycle_changes.h"

#include <map>
#include <set>

namespace lifecycle {
namespace {

// The first reading of every identity, by identity.
std::map<std::string, const InstanceRecord*> ByIdentity(const std::vector<InstanceRecord>& records) {
  std::map<std::string, const InstanceRecord*> index;
  for (const InstanceRecord& record : records) index.emplace(record.Identity(), &record);
  return index;
}

void CompareInstances(const std::vector<InstanceRecord>& before, const std::vector<InstanceRecord>& after,
                      std::vector<LifecycleChange>& changes) {
  const auto beforeIndex = ByIdentity(before);
  const auto afterIndex = ByIdentity(after);
  std::set<std::string> seen;
  for (const InstanceRecord& record : before) {
    const std::string identity = record.Identity();
    if (!seen.insert(identity).second) continue;
    if (afterIndex.count(identity) == 0) changes.push_back({ChangeKind::Deletion, record, std::nullopt});
  }
  seen.clear();
  for (const InstanceRecord& record : after) {
    const std::string identity = record.Identity();
    if (!seen.insert(identity).second) continue;
    auto previous = beforeIndex.find(identity);
    if (previous == beforeIndex.end()) {
      changes.push_back({ChangeKind::Creation, record, std::nullopt});
    } else if (!previous->second->SameValues(record)) {
      changes.push_back({ChangeKind::Modification, record, *previous->second});
    }
  }
}

}  // namespace

std::vector<LifecycleChange> CompareSnapshots(const Snapshot& before, const Snapshot& after) {
  std::vector<LifecycleChange> changes;
  CompareInstances(before.shares, after.shares, changes);
  if (!before.service.empty() && !after.service.empty() &&
      !before.service.front().SameValues(after.service.front())) {
    changes.push_back({ChangeKind::Modification, after.service.front(), before.service.front()});
  }
  return changes;
}

const char* IndicationClassOf(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Creation: return "CIM_InstCreation";
    case ChangeKind::Deletion: return "CIM_InstDeletion";
    case ChangeKind::Modification: break;
  }
  return "CIM_InstModification";
}

CmpiInstance MakeLifecycleIndication(const LifecycleChange& change, const std::string& nameSpace,
                                     const std::string& hostName, unsigned long long timeMicros) {
  CmpiInstance indication(CmpiObjectPath(nameSpace.c_str(), IndicationClassOf(change.kind)));
  indication.setProperty("IndicationTime", CmpiData(CmpiDateTime(timeMicros, false)));
  indication.setProperty("SourceInstance", CmpiData(RebuildInstance(change.source, nameSpace)));
  if (change.previous) {
    indication.setProperty("PreviousInstance", CmpiData(RebuildInstance(*change.previous, nameSpace)));
  }
  indication.setProperty("SourceInstanceModelPath",
                         CmpiData(ModelPathText(change.source, nameSpace).c_str()));
  indication.setProperty("SourceInstanceHost", CmpiData(hostName.c_str()));
  return indication;
}

}  // namespace lifecycle
