// The difference between two snapshots as lifecycle events, and the
// indication instance of each event.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "providers/lifecycle/share_snapshot.h"

namespace lifecycle {

enum class ChangeKind { Creation, Deletion, Modification };

struct LifecycleChange {
  ChangeKind kind;
  // The instance after the change; for a deletion, the one last seen.
  InstanceRecord source;
  // The instance before a modification.
  std::optional<InstanceRecord> previous;
};

// Every instance that appeared, went or shows other values in `after` than
// in `before`: first the deletions in the order of `before`, then the
// creations and modifications in the order of `after`. Of two readings of one
// identity, only the first counts. The service is compared only when both
// snapshots hold it; it is never created or deleted.
std::vector<LifecycleChange> CompareSnapshots(const Snapshot& before, const Snapshot& after);

// "CIM_InstCreation", "CIM_InstDeletion" or "CIM_InstModification".
const char* IndicationClassOf(ChangeKind kind);

// The indication of `change` in `nameSpace`: SourceInstance (embedded),
// PreviousInstance for a modification, SourceInstanceModelPath,
// SourceInstanceHost and IndicationTime (microseconds since the epoch).
CmpiInstance MakeLifecycleIndication(const LifecycleChange& change, const std::string& nameSpace,
                                     const std::string& hostName, unsigned long long timeMicros);

}  // namespace lifecycle
