// Where the stand-in keeps its policy.
#pragma once

namespace zeb_misc {
inline constexpr const char* kPolicyFile = "/etc/zeb_misc/privileges";
}
