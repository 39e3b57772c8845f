// The access gate and the Samba presence check.
#include "framework/access_gate.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "conf/host_paths.h"
#include "conf/trevix_log.h"

namespace {

// zebGetEffectivePrivForWS(principal, 0, &privilegeWord): 0 on success.
using PrivilegeFunction = int (*)(char* principal, int reserved, std::uint32_t* privilegeWord);

// The bit of the privilege word that the providers require.
constexpr std::uint32_t kSambaPrivilege = 0x10;

// Opens the account-management library and finds its function. The handle is
// deliberately never closed: the library stays loaded for the life of the
// process, so the next check finds it loaded instead of mapping it again.
PrivilegeFunction LoadPrivilegeFunction() {
  void* library = dlopen(host_paths::kAccountLibrary, RTLD_NOW);
  if (library == nullptr) throw CmpiStatus(CMPI_RC_ERR_FAILED, "Failed to dlopen file: ");
  void* symbol = dlsym(library, host_paths::kPrivilegeFunction);
  if (symbol == nullptr) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "Failed to get symbol zebGetEffectivePrivForWS from ");
  }
  return reinterpret_cast<PrivilegeFunction>(symbol);
}

// The principal of the request, or null when the context holds no string under
// "CMPIPrincipal". The characters belong to `holder`.
const char* ReadPrincipal(const CmpiContext& context, CmpiString& holder) {
  CmpiData entry = context.getEntry("CMPIPrincipal");
  if (entry.isNotFound() || entry.isNullValue() || entry.type() != CMPI_string) return nullptr;
  holder = entry;
  return holder.charPtr();
}

}  // namespace

bool ReadEffectiveUID(const char* principal) {
  if (principal == nullptr) return false;
  // The function takes a modifiable string: hand it a private copy, released
  // when the check ends (the function keeps no pointer to it).
  std::string principalCopy(principal);
  std::uint32_t privilegeWord = 0;
  PrivilegeFunction getPrivilege = LoadPrivilegeFunction();
  int result = getPrivilege(principalCopy.data(), 0, &privilegeWord);
  return result == 0 && (privilegeWord & kSambaPrivilege) != 0;
}

std::string getSambaBinary() {
  std::string binary = host_paths::kSmbd;
  if (access(binary.c_str(), F_OK) != 0) binary.clear();
  return binary;
}

bool HasSamba() {
  if (!getSambaBinary().empty()) return true;
  trevix_log::Error("No Samba Service found on this machine");
  throw CmpiStatus(CMPI_RC_ERR_FAILED, "No Samba Service found on this machine");
}

bool OpenServedOperation(const CmpiContext& context) {
  CmpiString holder;
  const char* principal = ReadPrincipal(context, holder);
  trevix_log::Trace("principal is %s", principal != nullptr ? principal : "(null)");
  if (!ReadEffectiveUID(principal)) return false;
  HasSamba();
  return true;
}

bool OpenServedSubscription(const CmpiContext& context, const char* owner) {
  if (owner == nullptr) return OpenServedOperation(context);
  trevix_log::Trace("principal is %s", owner);
  if (!ReadEffectiveUID(owner)) return false;
  HasSamba();
  return true;
}

CmpiStatus AccessDeniedStatus() { return CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED); }
