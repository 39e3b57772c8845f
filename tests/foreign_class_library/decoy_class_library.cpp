// A foreign libcmpiCppImpl.so.1, as another object manager ships one under the
// same name: it lacks most of the class library's symbols and gives a few of
// them a body of its own. A provider that binds to it either fails to load
// (undefined symbol) or lands here and exits with kDecoyExitStatus.
#include <unistd.h>

#include <cmpi++/CmpiStatus.h>

namespace {

constexpr int kDecoyExitStatus = 86;

[[noreturn]] void Caught(const char* function) {
  static const char text[] = "decoy libcmpiCppImpl.so.1 called: ";
  (void)!write(2, text, sizeof text - 1);
  for (const char* end = function; *end != '\0'; ++end) (void)!write(2, end, 1);
  (void)!write(2, "\n", 1);
  _exit(kDecoyExitStatus);
}

}  // namespace

CmpiStatus::CmpiStatus(CMPIrc) { Caught("CmpiStatus::CmpiStatus(CMPIrc)"); }
CmpiStatus::CmpiStatus(CMPIrc, const char*) { Caught("CmpiStatus::CmpiStatus(CMPIrc, const char*)"); }
CmpiStatus::~CmpiStatus() { Caught("CmpiStatus::~CmpiStatus()"); }
