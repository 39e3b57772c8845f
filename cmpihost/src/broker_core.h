// The state behind CMPIBroker.hdl: the broker record with its tables, the
// long-lived arena and the log.
#pragma once

#include <cmpift.h>
#include <strings.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "arena.h"
#include "cmpihost/host.h"

namespace cmpihost::detail {

struct BrokerCore {
  BrokerCore();

  CMPIBroker broker{};
  CMPIBrokerFT brokerFT{};  // per host: its brokerVersion can be changed
  Arena longLived;

  // Properties every new instance of a class starts with (Host::fillNewInstances),
  // by class name in any letter case.
  struct ClassNameLess {
    bool operator()(const std::string& a, const std::string& b) const {
      return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
  };
  std::map<std::string, ValueList, ClassNameLess> newInstanceProperties;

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
