#include "shares/share_narrowing.h"

#include "conf/samba_configuration.h"

namespace {

using Value = std::optional<std::string>;

bool IsTrue(const Value& value) { return value && ParseSambaBoolean(*value).value_or(false); }

// Any other value: the share now shows other files, and a client connected
// to the old directory would go on working in it.
bool AnyChange(const Value& before, const Value& after) { return before != after; }

// From false (or unset) to true: what was allowed is refused from now on.
bool BecomesTrue(const Value& before, const Value& after) { return !IsTrue(before) && IsTrue(after); }

struct NarrowingRow {
  SambaParameter parameter;
  bool (*narrows)(const Value& before, const Value& after);
};

// One row per parameter whose change can narrow. Not here, because no change
// of theirs takes anything away: comment (a description) and inherit acls
// (how new files get their permissions); read only going to false widens.
constexpr NarrowingRow kNarrowingRows[] = {
    {SambaParameter::Path, AnyChange},
    {SambaParameter::ReadOnly, BecomesTrue},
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
