/*
 * Turns two readings of the shares, and of the service, into lifecycle events, and each event into
 * an indication instance. CompareShares matches shares first by reading and then by name, builds
 * instances only for shares whose reading differs, and emits each change once under the share
 * class and once under the setting class.
 */
#include "providers/lifecycle/lifecycle_changes.h"

namespace lifecycle {
namespace {

// A share that went, appeared or changed, with its instances.
struct ShareChange {
  ChangeKind kind;
  InstanceRecord source;                  // as last seen for a deletion, else as now
  std::optional<InstanceRecord> previous;  // before a modification
};

// The same values under another class name, so that one change can be given to both classes.
InstanceRecord UnderClass(const InstanceRecord& record, const char* className) {
  InstanceRecord copy = record;
  copy.className = className;
  return copy;
}

}  // namespace

std::vector<LifecycleChange> CompareShares(const ShareSnapshot& before, const ShareSnapshot& after,
                                           ShareInstanceBuilder& builder) {
  std::vector<ShareChange> deletions;
  for (size_t i = 0; i < before.shares.size(); ++i) {
    // A share is kept when the same reading sits at the same index, or when its name is still
    // found. A Find result below the size counts as found.
    const bool kept = (i < after.shares.size() && after.shares[i] == before.shares[i]) ||
                      after.Find(before.shares[i]->name, i) < after.shares.size();
    if (!kept) deletions.push_back({ChangeKind::Deletion, builder.Build(*before.shares[i]), std::nullopt});
  }
  std::vector<ShareChange> others;
  for (size_t i = 0; i < after.shares.size(); ++i) {
    if (i < before.shares.size() && before.shares[i] == after.shares[i]) continue;
    const ShareReading& now = *after.shares[i];
    const size_t same = before.Find(now.name, i);
    if (same == before.shares.size()) {
      others.push_back({ChangeKind::Creation, builder.Build(now), std::nullopt});
    } else if (before.shares[same] != after.shares[i]) {
      InstanceRecord source = builder.Build(now);
      InstanceRecord previous = builder.Build(*before.shares[same]);
      if (!previous.SameValues(source)) {
        others.push_back({ChangeKind::Modification, std::move(source), std::move(previous)});
      }
    }
  }

  std::vector<LifecycleChange> changes;
  // Deletions d1 and d2 and creation c1 come out as d1, d2 under the share class, d1, d2 under the
  // setting class, then c1 under the share class and c1 under the setting class.
  for (const auto* found : {&deletions, &others}) {
    for (const char* className : {kShareClass, kSettingClass}) {
      for (const ShareChange& change : *found) {
        std::optional<InstanceRecord> previous;
        if (change.previous) previous = UnderClass(*change.previous, className);
        changes.push_back({change.kind, UnderClass(change.source, className), std::move(previous)});
      }
    }
  }
  return changes;
}

std::optional<LifecycleChange> CompareService(const std::vector<InstanceRecord>& before,
                                              const std::vector<InstanceRecord>& after) {
  // Only the first record of each reading is compared; an empty reading on either side gives no
  // event.
  if (before.empty() || after.empty() || before.front().SameValues(after.front())) return std::nullopt;
  return LifecycleChange{ChangeKind::Modification, after.front(), before.front()};
}

const char* IndicationClassOf(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Creation: return "CIM_InstCreation";
    case ChangeKind::Deletion: return "CIM_InstDeletion";
    // Modification, and any value outside the enum, fall through to the modification class.
    case ChangeKind::Modification: break;
  }
  return "CIM_InstModification";
}

CmpiInstance MakeLifecycleIndication(const LifecycleChange& change, const std::string& nameSpace,
                                     const std::string& hostName, unsigned long long timeMicros) {
  CmpiInstance indication(CmpiObjectPath(nameSpace.c_str(), IndicationClassOf(change.kind)));
  indication.setProperty("IndicationTime", CmpiData(CmpiDateTime(timeMicros, false)));
  indication.setProperty("SourceInstance", CmpiData(RebuildInstance(change.source, nameSpace)));
  // Only a modification carries a previous record, so only its indication gets PreviousInstance.
  if (change.previous) {
    indication.setProperty("PreviousInstance", CmpiData(RebuildInstance(*change.previous, nameSpace)));
  }
  indication.setProperty("SourceInstanceModelPath",
                         CmpiData(ModelPathText(change.source, nameSpace).c_str()));
  indication.setProperty("SourceInstanceHost", CmpiData(hostName.c_str()));
  return indication;
}

}  // namespace lifecycle
