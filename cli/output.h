// How cmpicli prints what a provider returned.
#pragma once

#include <iosfwd>

#include "cmpihost/host.h"

namespace cmpicli {

// Instances in MOF form (a blank line between two), object paths one per
// line, data items as "ReturnValue = v" when `method` is set (else the value
// alone), then a method's out-parameters as "Name = value".
void PrintItems(const cmpihost::Outcome& outcome, bool method, std::ostream& out);

// The broker log lines of -v.
void PrintLog(const std::vector<cmpihost::LogRecord>& log, std::ostream& err);

}  // namespace cmpicli
