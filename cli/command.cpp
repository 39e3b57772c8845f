#include "command.h"

#include <dlfcn.h>

#include <map>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "cmpihost/provider.h"
#include "cmpihost/text.h"
#include "method_params.h"
#include "output.h"
#include "provider_choice.h"

namespace cmpicli {

namespace {

using cmpihost::Outcome;

// The class that decides the provider with -r.
std::string LookupClass(const Options& options, const cmpihost::ObjectPath& target) {
  switch (options.verb) {
    case Verb::Associators:
    case Verb::AssociatorNames: return options.filter.assocClass.value_or("");
    case Verb::References:
    case Verb::ReferenceNames: return options.filter.resultClass.value_or("");
    default: return target.className;
  }
}

// Reports a factory that handed back no MI record.
template <typename Handle>
bool HasRecord(const Handle& mi, const ProviderChoice& choice, const char* kind, std::ostream& err) {
  if (mi.record() != nullptr) return true;
  err << "cmpicli: " << choice.provider << "_Create_" << kind << "MI returned no MI";
  if (mi.factoryRcWritten()) err << " (" << mi.factoryStatus().text() << ")";
  err << '\n';
  return false;
}

// Runs the verb on one provider of `library`. Returns kSuccess with the
// provider's answer in `outcome`, or the exit status of a failure reported to `err`.
int RunOnProvider(const Options& options, cmpihost::Library& library, const ProviderChoice& choice,
                  const cmpihost::ObjectPath& target, const cmpihost::ValueList& params,
                  const cmpihost::Context& ctx, Outcome& outcome, std::ostream& err) {
  switch (options.verb) {
    case Verb::EnumInstances:
    case Verb::EnumInstanceNames:
    case Verb::GetInstance: {
      cmpihost::InstanceMI mi = library.instanceMI(choice.provider, ctx);
      if (!HasRecord(mi, choice, "Instance", err)) return kOperationFailed;
      if (options.verb == Verb::EnumInstances) outcome = mi.enumInstances(ctx, target);
      else if (options.verb == Verb::EnumInstanceNames) outcome = mi.enumInstanceNames(ctx, target);
      else outcome = mi.getInstance(ctx, target);
      break;
    }
    case Verb::CallMethod: {
      cmpihost::MethodMI mi = library.methodMI(choice.provider, ctx);
      if (!HasRecord(mi, choice, "Method", err)) return kOperationFailed;
      outcome = mi.invokeMethod(ctx, target, options.method, params);
      break;
    }
    default: {
      cmpihost::AssociationMI mi = library.associationMI(choice.provider, ctx);
      if (!HasRecord(mi, choice, "Association", err)) return kOperationFailed;
      const auto& f = options.filter;
      if (options.verb == Verb::Associators) outcome = mi.associators(ctx, target, f);
      else if (options.verb == Verb::AssociatorNames) outcome = mi.associatorNames(ctx, target, f);
      else if (options.verb == Verb::References) outcome = mi.references(ctx, target, f.resultClass, f.role);
      else outcome = mi.referenceNames(ctx, target, f.resultClass, f.role);
      break;
    }
  }
  return kSuccess;
}

}  // namespace

int RunCommand(const Options& options, std::ostream& out, std::ostream& err) {
  cmpihost::ObjectPath target;
  cmpihost::ValueList params;
  std::vector<ProviderChoice> choices;
  try {
    target = cmpihost::ParseObjectPath(options.target, options.nameSpace);
    params = ParseParams(options.params, options.nameSpace);
    choices = ChooseProviders(options, LookupClass(options, target), target.nameSpace);
  } catch (const std::exception& e) {
    err << "cmpicli: " << e.what() << '\n';
    return kUsageOrLoadError;
  }

  // Loaded for the rest of the process, as the object manager's own libraries are.
  for (const std::string& path : options.preload) {
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) {
      err << "cmpicli: cannot preload " << path << ": " << dlerror() << '\n';
      return kUsageOrLoadError;
    }
  }

  cmpihost::Host host;
  std::map<std::string, cmpihost::Library> libraries;  // by path, each loaded once
  const cmpihost::Context ctx = cmpihost::Context::Principal(options.principal);
  std::vector<std::string> failures;  // the status of each provider that failed
  for (const ProviderChoice& choice : choices) {
    Outcome outcome;
    try {
      auto library = libraries.find(choice.library);
      if (library == libraries.end()) {
        library = libraries.emplace(std::piecewise_construct, std::forward_as_tuple(choice.library),
                                    std::forward_as_tuple(host, choice.library)).first;
      }
      const int ran = RunOnProvider(options, library->second, choice, target, params, ctx, outcome, err);
      if (ran != kSuccess) return ran;
    } catch (const cmpihost::LoadError& e) {
      err << "cmpicli: " << e.what() << '\n';
      return kUsageOrLoadError;
    }
    PrintItems(outcome, options.verb == Verb::CallMethod, out);
    if (!outcome.ok()) failures.push_back(outcome.status.text());
  }
  if (options.verbose) PrintLog(host.log(), err);
  for (const std::string& failure : failures) err << failure << '\n';
  return failures.empty() ? kSuccess : kOperationFailed;
}

}  // namespace cmpicli
