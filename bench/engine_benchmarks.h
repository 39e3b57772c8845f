// In-process benchmarks of the smb.conf engine and the share access layer,
// on the simulated host's /etc/samba/smb.conf.
#pragma once

#include "bench_inputs.h"

namespace bench {

// read_floor, init, atomic_write, parse_and_write, backup_copy, modify,
// create, delete.
void RegisterEngineBenchmarks(const ConfInput& input);

}  // namespace bench
