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

// Without a class, an association verb uses the one association provider
// the file registers (one provider may serve several association classes).
Registration OnlyAssociationProvider(const std::vector<Registration>& all, const std::string& file) {
  std::vector<Registration> found;
  for (const Registration& r : all) {
    const bool seen = std::any_of(found.begin(), found.end(), [&](const Registration& f) {
      return f.provider == r.provider && f.location == r.location;
    });
    if (r.hasType("association") && !seen) found.push_back(r);
  }
  if (found.size() == 1) return found.front();
  if (found.empty()) throw ChoiceError(file + " registers no association provider");
  throw ChoiceError(file + " registers several association providers; name the association class");
}

}  // namespace

ProviderChoice ChooseProvider(const Options& options, const std::string& className,
                              const std::string& nameSpace) {
  if (!options.library.empty()) return {options.library, options.provider};

  std::vector<Registration> all;
  try {
    all = ReadRegistrations(options.registrationFile);
  } catch (const RegistrationError& e) {
    throw ChoiceError(e.what());
  }
  const char* kind = MIKindOf(options.verb);
  Registration chosen;
  if (className.empty()) {
    chosen = OnlyAssociationProvider(all, options.registrationFile);
  } else {
    auto found = FindRegistration(all, className);
    if (!found) throw ChoiceError("class " + className + " is not registered in " + options.registrationFile);
    chosen = *found;
  }
  if (!chosen.hasType(kind))
    throw ChoiceError("class " + chosen.className + " has no " + kind + " provider in " + options.registrationFile);
  if (!chosen.servesNameSpace(nameSpace))
    throw ChoiceError("class " + chosen.className + " is not registered in namespace " + nameSpace);
  if (chosen.provider.empty() || chosen.location.empty())
    throw ChoiceError("class " + chosen.className + " lacks provider: or location: in " + options.registrationFile);
  return {options.libraryDir + "/lib" + chosen.location + ".so", chosen.provider};
}

}  // namespace cmpicli
