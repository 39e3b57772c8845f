#include "provider_choice.h"

#include <algorithm>
#include <vector>

#include "registration.h"

namespace cmpicli {

const char* MIKindOf(Verb verb) {
  switch (verb) {
    case Verb::EnumInstances:
    case Verb::EnumInstanceNames:
    case Verb::GetInstance: return "instance";
    case Verb::CallMethod: return "method";
    default: return "association";
  }
}

namespace {

// Without a class, an association verb asks every association provider the
// file registers (one provider may serve several association classes).
std::vector<Registration> AssociationProviders(const std::vector<Registration>& all,
                                               const std::string& file) {
  std::vector<Registration> found;
  for (const Registration& r : all) {
    const bool seen = std::any_of(found.begin(), found.end(), [&](const Registration& f) {
      return f.provider == r.provider && f.location == r.location;
    });
    if (r.hasType("association") && !seen) found.push_back(r);
  }
  if (found.empty()) throw ChoiceError(file + " registers no association provider");
  return found;
}

}  // namespace

std::vector<ProviderChoice> ChooseProviders(const Options& options, const std::string& className,
                                            const std::string& nameSpace) {
  if (!options.library.empty()) return {{options.library, options.provider}};

  std::vector<Registration> all;
  try {
    all = ReadRegistrations(options.registrationFile);
  } catch (const RegistrationError& e) {
    throw ChoiceError(e.what());
  }
  const char* kind = MIKindOf(options.verb);
  std::vector<Registration> chosen;
  if (className.empty()) {
    chosen = AssociationProviders(all, options.registrationFile);
  } else {
    auto found = FindRegistration(all, className);
    if (!found) throw ChoiceError("class " + className + " is not registered in " + options.registrationFile);
    chosen.push_back(*found);
  }
  std::vector<ProviderChoice> choices;
  for (const Registration& r : chosen) {
    if (!r.hasType(kind))
      throw ChoiceError("class " + r.className + " has no " + kind + " provider in " + options.registrationFile);
    if (!r.servesNameSpace(nameSpace))
      throw ChoiceError("class " + r.className + " is not registered in namespace " + nameSpace);
    if (r.provider.empty() || r.location.empty())
      throw ChoiceError("class " + r.className + " lacks provider: or location: in " + options.registrationFile);
    choices.push_back({options.libraryDir + "/lib" + r.location + ".so", r.provider});
  }
  return choices;
}

}  // namespace cmpicli
