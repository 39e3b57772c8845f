// Runs every served operation of one provider library a given number of
// times, for a privileged and for an unprivileged caller, on a simulated host
// of its own, and releases everything before it exits. Run under valgrind
// with two counts (scripts/torture-leaks.sh), the memory lost must not grow
// with the number of requests.
//
//   leak_probe LIBRARY_NAME COUNT     (libtallowen, libferngild, libquendor, libvantrel)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "served_operations.h"
#include "simulated_host.h"

int main(int argc, char** argv) {
  using namespace gate_test;
  if (argc != 3) {
    std::fprintf(stderr, "usage: leak_probe LIBRARY_NAME COUNT\n");
    return 64;
  }
  const std::string wanted = argv[1];
  const int count = std::atoi(argv[2]);

  simhost::SimulatedHost::EnterPrivateNamespace();
  long requests = 0;
  {
    simhost::SimulatedHost host;
    host.InstallSamba();
    host.SetPrivilege("sambaadmin", 0x10);
    std::filesystem::create_directories(kShareDir);
    std::filesystem::create_directories(kNewShareDir);
    for (const CarriedLibrary& carried : ProviderLibraries()) {
      if (carried.name != wanted) continue;
      cmpihost::Host broker;
      LoadedLibrary library(broker, carried);
      for (int round = 0; round < count; ++round) {
        simhost::SimulatedHost::WriteFile("/etc/samba/smb.conf",
                                          "[global]\n\tworkgroup = W\n\n[docs]\n\tpath = /run/gate/docs\n");
        simhost::SimulatedHost::ClearCommands();
        simhost::SimulatedHost::ClearLog();
        for (const ServedOperation& operation : ServedOperations(carried)) {
          operation.call(library, cmpihost::Context::Principal("sambaadmin"));
          operation.call(library, cmpihost::Context::Principal("nobody"));
          requests += 2;
        }
      }
    }
  }
  std::printf("leak probe: %ld requests to %s\n", requests, wanted.c_str());
  return requests > 0 ? 0 : 64;
}
