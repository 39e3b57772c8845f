// Test main for suites that run on the simulated host: enters the private
// namespaces before GoogleTest starts any thread.
#include <gtest/gtest.h>

#include <cstring>

#include "simulated_host.h"

int main(int argc, char** argv) {
  bool listingOnly = false;
  for (int i = 1; i < argc; ++i) listingOnly |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (!listingOnly) simhost::SimulatedHost::EnterPrivateNamespace();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
