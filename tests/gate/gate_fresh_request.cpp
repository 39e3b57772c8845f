// Runs every served operation of one provider library once, for the
// privileged principal "sambaadmin", in a process of its own, and prints one
// line per operation:
//
//   <operation>: <status> items=<n> done=<n> files=<touched files> commands=<n>
//
// The account-management library is loaded by the first request and never
// unloaded, so a test that swaps it needs a fresh process: this one. It runs
// in the mount namespace of the test that starts it.
//
//   gate_fresh_request LIBRARY_NAME      (libtallowen, libferngild, libquendor, libvantrel)
#include <cstdio>
#include <cstring>
#include <string>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "file_activity.h"
#include "served_operations.h"
#include "simulated_host.h"

int main(int argc, char** argv) {
  using namespace gate_test;
  if (argc != 2) {
    std::fprintf(stderr, "usage: gate_fresh_request LIBRARY_NAME\n");
    return 64;
  }
  for (const CarriedLibrary& carried : ProviderLibraries()) {
    if (carried.name != argv[1]) continue;
    cmpihost::Host host;
    LoadedLibrary library(host, carried);
    FileActivity activity({"/etc/samba", "/run/samba", "/run/gate"});
    for (const ServedOperation& operation : ServedOperations(carried)) {
      simhost::SimulatedHost::ClearCommands();
      const cmpihost::Outcome outcome = operation.call(library, cmpihost::Context::Principal("sambaadmin"));
      std::string files;
      for (const std::string& event : activity.Take()) files += (files.empty() ? "" : "; ") + event;
      std::printf("%s: %s items=%zu done=%zu files=%s commands=%zu\n", operation.name.c_str(),
                  outcome.status.text().c_str(), outcome.items.size(), outcome.doneCount(),
                  files.empty() ? "none" : files.c_str(), simhost::SimulatedHost::Commands().size());
    }
    return 0;
  }
  std::fprintf(stderr, "gate_fresh_request: no library %s\n", argv[1]);
  return 64;
}
