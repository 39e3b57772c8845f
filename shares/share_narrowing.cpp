#include "shares/share_narrowing.h"

#include <algorithm>
#include <vector>

#include "conf/conf_text.h"
#include "conf/samba_configuration.h"
#include "conf/samba_lists.h"

namespace {

using Value = std::optional<std::string>;

bool IsTrue(const Value& value) { return value && ParseSambaBoolean(*value).value_or(false); }

// Any other value: the share now shows other files, and a client connected
// to the old directory would go on working in it.
bool AnyChange(const Value& before, const Value& after) { return before != after; }

// From false (or unset) to true: what was allowed is refused from now on.
bool BecomesTrue(const Value& before, const Value& after) { return !IsTrue(before) && IsTrue(after); }

// From true to false: guests were let in and are no longer.
bool BecomesFalse(const Value& before, const Value& after) { return IsTrue(before) && !IsTrue(after); }

std::vector<std::string> Elements(const Value& value) {
  return value ? SambaListElements(*value) : std::vector<std::string>{};
}

// Whether `from` holds an element that `to` does not. Elements compare as
// written: a name spelled anew counts as one taken away, a group as itself.
bool Loses(const std::vector<std::string>& from, const std::vector<std::string>& to) {
  for (const std::string& element : from) {
    if (std::find(to.begin(), to.end(), element) == to.end()) return true;
  }
  return false;
}

// A list of the only ones let in (valid users): empty lets everyone in, so
// any list narrows an empty one, and a list narrows when it drops a name.
bool OnlyTheseNarrow(const Value& before, const Value& after) {
  const std::vector<std::string> was = Elements(before);
  const std::vector<std::string> now = Elements(after);
  return !now.empty() && (was.empty() || Loses(was, now));
}

// A list of those kept out or held back (invalid users, read list): it
// narrows when it gains a name.
bool GainsNarrow(const Value& before, const Value& after) { return Loses(Elements(after), Elements(before)); }

// A list of those given more (write list, admin users): it narrows when it
// drops a name.
bool DropsNarrow(const Value& before, const Value& after) { return Loses(Elements(before), Elements(after)); }

bool HoldsExcept(const std::vector<std::string>& list) {
  return std::any_of(list.begin(), list.end(), [](const std::string& e) { return EqualsIgnoringAsciiCase(e, "EXCEPT"); });
}

// hosts allow: like valid users, and any other change where "EXCEPT" takes
// hosts out of what the list lets in.
bool HostsAllowNarrows(const Value& before, const Value& after) {
  const std::vector<std::string> was = Elements(before);
  const std::vector<std::string> now = Elements(after);
  if (now.empty() || was == now) return false;
  return was.empty() || Loses(was, now) || HoldsExcept(now);
}

// hosts deny: when it gains a host, or any other change where "EXCEPT" let
// hosts in.
bool HostsDenyNarrows(const Value& before, const Value& after) {
  const std::vector<std::string> was = Elements(before);
  const std::vector<std::string> now = Elements(after);
  return Loses(now, was) || (was != now && HoldsExcept(was));
}

// max connections: a limit where there was none, or a lower one. Samba
// limits only above 0.
bool LowerLimit(const Value& before, const Value& after) {
  const int was = before ? SambaInteger(*before) : 0;
  const int now = after ? SambaInteger(*after) : 0;
  return now > 0 && (was <= 0 || now < was);
}

struct NarrowingRow {
  SambaParameter parameter;
  bool (*narrows)(const Value& before, const Value& after);
};

// One row per parameter whose change can narrow. Not here, because no change
// of theirs takes anything away from a connection: comment (a description),
// inherit acls (how new files get their permissions) and browseable (whether
// the share is listed; connected clients keep it); read only going to false
// widens.
constexpr NarrowingRow kNarrowingRows[] = {
    {SambaParameter::Path, AnyChange},
    {SambaParameter::ReadOnly, BecomesTrue},
    {SambaParameter::ValidUsers, OnlyTheseNarrow},
    {SambaParameter::InvalidUsers, GainsNarrow},
    {SambaParameter::ReadList, GainsNarrow},
    {SambaParameter::WriteList, DropsNarrow},
    {SambaParameter::AdminUsers, DropsNarrow},
    {SambaParameter::GuestOk, BecomesFalse},
    {SambaParameter::GuestOnly, BecomesTrue},
    {SambaParameter::HostsAllow, HostsAllowNarrows},
    {SambaParameter::HostsDeny, HostsDenyNarrows},
    {SambaParameter::MaxConnections, LowerLimit},
};

const Value& Of(const ShareValues& values, SambaParameter parameter) {
  return values[static_cast<size_t>(parameter)];
}

}  // namespace

ShareValues ValuesOf(const ConfShare& share) {
  ShareValues values;
  for (size_t i = 0; i < kShareParameterCount; ++i) {
    if (share.values[i].set) values[i] = std::string(share.values[i].text);
  }
  return values;
}

bool ChangeNarrows(const ShareValues& before, const ShareValues& after) {
  for (const NarrowingRow& row : kNarrowingRows) {
    if (row.narrows(Of(before, row.parameter), Of(after, row.parameter))) return true;
  }
  return false;
}
