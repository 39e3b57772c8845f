// The checks that open every CIM operation a provider serves.
//
// A served operation starts with
//
//   if (!OpenServedOperation(context)) return AccessDeniedStatus();
//
// which reads the principal from the context entry "CMPIPrincipal", logs
// "principal is %s", asks the host's account-management library whether the
// principal holds the providers' privilege (ReadEffectiveUID) and, when it
// does, makes sure Samba is installed (HasSamba, which throws when it is not).
// A refused caller gets CMPI_RC_ERR_ACCESS_DENIED without a message; the
// operation then returns no data and does not close its result stream.
//
// Nothing is cached: every operation asks the host again.
#pragma once

#include <string>

#include "framework/cmpi_classes.h"

// True when the account-management library grants `principal` the privilege
// bit 0x10. A null principal is refused. Throws CmpiStatus(CMPI_RC_ERR_FAILED)
// when the library cannot be opened or lacks its function.
bool ReadEffectiveUID(const char* principal);

// "/usr/sbin/smbd" when that file system entry exists (following links),
// otherwise the empty string.
std::string getSambaBinary();

// True when Samba is installed. Otherwise logs "No Samba Service found on this
// machine" at LOG_ERR and throws CmpiStatus(CMPI_RC_ERR_FAILED) with that text.
bool HasSamba();

// The opening sequence of a served operation, as described above. Returns
// false when the caller is refused; throws what ReadEffectiveUID and HasSamba throw.
bool OpenServedOperation(const CmpiContext& context);

// The opening sequence for a subscriber, whose principal the object manager
// passes as the filter's owner: the same checks on `owner`, or on the
// context's principal when the object manager passes no owner.
bool OpenServedSubscription(const CmpiContext& context, const char* owner);

// The status of a refused caller: CMPI_RC_ERR_ACCESS_DENIED, no message.
CmpiStatus AccessDeniedStatus();
