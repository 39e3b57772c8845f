// The difference between two readings as lifecycle events, and the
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

// Every share instance that appeared, went or shows other values in `after`
// than in `before`, the share class's and then the setting class's of each
// kind: first the deletions in the order of `before`, then the creations and
// modifications in the order of `after`. A share is one name (the share
// layer reports each name once); one whose reading `after` shares with
// `before` is unchanged, one with other values is a modification only when
// its instance shows other values. `builder` builds the instances of the
// shares that differ, and of those alone.
std::vector<LifecycleChange> CompareShares(const ShareSnapshot& before, const ShareSnapshot& after,
                                           ShareInstanceBuilder& builder);

// The service's modification, when both readings hold the service and it
// shows other values; it is never created or deleted.
std::optional<LifecycleChange> CompareService(const std::vector<InstanceRecord>& before,
                                              const std::vector<InstanceRecord>& after);

// "CIM_InstCreation", "CIM_InstDeletion" or "CIM_InstModification".
const char* IndicationClassOf(ChangeKind kind);

// The indication of `change` in `nameSpace`: SourceInstance (embedded),
// PreviousInstance for a modification, SourceInstanceModelPath,
// SourceInstanceHost and IndicationTime (microseconds since the epoch).
CmpiInstance MakeLifecycleIndication(const LifecycleChange& change, const std::string& nameSpace,
                                     const std::string& hostName, unsigned long long timeMicros);

}  // namespace lifecycle
