// Where the built provider libraries are, and small helpers to look inside them.
#pragma once

#include <string>
#include <vector>

#include "cmpi++/CmpiProviderBase.h"
#include "cmpihost/provider.h"

namespace frame_test {

inline const std::string kTallowen = TALLOWEN_LIBRARY;
inline const std::string kFerngild = FERNGILD_LIBRARY;
inline const std::string kQuendor = QUENDOR_LIBRARY;
inline const std::string kVantrel = VANTREL_LIBRARY;
inline const std::string kFixture = FIXTURE_LIBRARY;

// The registry object `base<provider>` of a loaded library.
inline CmpiProviderBase* Registry(const cmpihost::Library& library, const std::string& provider) {
  return static_cast<CmpiProviderBase*>(library.symbol("base" + provider));
}

// A provider and the library that carries it.
struct Carrier {
  std::string library;
  std::string provider;
};

// Every provider in every library that carries it.
inline std::vector<Carrier> AllCarriers() {
  return {{kTallowen, "tallowen"}, {kFerngild, "ferngild"}, {kQuendor, "quendor"},
          {kVantrel, "tallowen"},  {kVantrel, "ferngild"},  {kVantrel, "quendor"},
          {kVantrel, "vantrel"}};
}

}  // namespace frame_test
