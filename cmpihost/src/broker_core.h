// The state behind CMPIBroker.hdl: the broker record with its tables, the
// long-lived arena and the log.
#pragma once

#include <cmpift.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "arena.h"
#include "cmpihost/host.h"

namespace cmpihost::detail {

struct BrokerCore {
  BrokerCore();

  CMPIBroker broker{};
  CMPIBrokerFT brokerFT{};  // per host: its brokerVersion can be changed
  Arena longLived;

  mutable std::mutex logMutex;
  std::vector<LogRecord> log;

  mutable std::mutex deliveryMutex;
  mutable std::condition_variable deliveryArrived;
  std::vector<DeliveredIndication> delivered;
};

const CMPIBrokerFT& BrokerFTTemplate();
const CMPIBrokerEncFT* BrokerEncFT();
const CMPIBrokerExtFT* BrokerExtFT();
const CMPIBrokerMemFT* BrokerMemFT();

}  // namespace cmpihost::detail
