// The provider libraries through the CMPI host, on the simulated host:
// enumerating the shares, and the service instance with the host commands it
// runs.
#pragma once

#include <string>
#include <vector>

#include "bench_inputs.h"
#include "cmpihost/provider.h"

namespace bench {

// The loaded providers the benchmarks call; they live in main.
struct ProviderHandles {
  cmpihost::InstanceMI* shares = nullptr;   // tallowen: VLX_SambaFileShare
  cmpihost::InstanceMI* service = nullptr;  // quendor: VLX_SambaFileExportService
};

// The principal every benchmark request carries.
cmpihost::Context BenchPrincipal();

// Makes the simulated host one the providers serve: Samba installed, the
// principal privileged, the package and SID queries answered.
void PrepareServedHost();

// enum_names, enum_instances, service_instance (with the counters commands
// and through_shell: what one getInstance starts), service_commands (the
// same commands run on their own, the way the service runs them).
void RegisterProviderBenchmarks(const ConfInput& input, ProviderHandles providers);

// The commands one getInstance of the service runs, in order, as text
// ("sh -c '/bin/rpm -q samba'", "/bin/rpm -qi samba-...").
std::vector<std::string> DescribeServiceCommands(ProviderHandles providers);

}  // namespace bench
