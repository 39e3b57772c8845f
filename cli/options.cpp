#include "options.h"

#include <map>

namespace cmpicli {

namespace {

const std::map<std::string, Verb>& Verbs() {
  static const std::map<std::string, Verb> verbs = {
      {"ei", Verb::EnumInstances}, {"ein", Verb::EnumInstanceNames}, {"gi", Verb::GetInstance},
      {"cm", Verb::CallMethod},    {"ai", Verb::Associators},        {"ain", Verb::AssociatorNames},
      {"ri", Verb::References},    {"rin", Verb::ReferenceNames},
  };
  return verbs;
}

bool IsAssociationVerb(Verb verb) {
  return verb == Verb::Associators || verb == Verb::AssociatorNames || verb == Verb::References ||
         verb == Verb::ReferenceNames;
}

}  // namespace

Options ParseCommandLine(const std::vector<std::string>& args) {
  Options options;
  std::vector<std::string> positional;
  std::vector<std::string> filterOptions;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") options.help = true;
    else if (arg == "-v") options.verbose = true;
    else if (arg == "-l") options.library = value();
    else if (arg == "-m") options.provider = value();
    else if (arg == "-r") options.registrationFile = value();
    else if (arg == "-L") options.libraryDir = value();
    else if (arg == "-p") options.principal = value();
    else if (arg == "--preload") options.preload.push_back(value());
    else if (arg == "-n") options.nameSpace = value();
    else if (arg == "--assoc-class") { options.filter.assocClass = value(); filterOptions.push_back(arg); }
    else if (arg == "--result-class") { options.filter.resultClass = value(); filterOptions.push_back(arg); }
    else if (arg == "--role") { options.filter.role = value(); filterOptions.push_back(arg); }
    else if (arg == "--result-role") { options.filter.resultRole = value(); filterOptions.push_back(arg); }
    else if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + arg);
    else positional.push_back(arg);
  }
  if (options.help) return options;

  if (positional.empty()) throw UsageError("no verb given");
  auto verb = Verbs().find(positional[0]);
  if (verb == Verbs().end()) throw UsageError("unknown verb " + positional[0]);
  options.verb = verb->second;

  const bool byLibrary = !options.library.empty() || !options.provider.empty();
  const bool byRegistration = !options.registrationFile.empty() || !options.libraryDir.empty();
  if (byLibrary == byRegistration) throw UsageError("give either -l LIB -m PROVIDER or -r FILE -L LIBDIR");
  if (byLibrary && (options.library.empty() || options.provider.empty()))
    throw UsageError("-l and -m go together");
  if (byRegistration && (options.registrationFile.empty() || options.libraryDir.empty()))
    throw UsageError("-r and -L go together");

  if (!IsAssociationVerb(options.verb) && !filterOptions.empty())
    throw UsageError(filterOptions.front() + " applies to ai, ain, ri and rin only");
  const bool referenceVerb = options.verb == Verb::References || options.verb == Verb::ReferenceNames;
  if (referenceVerb && (options.filter.assocClass || options.filter.resultRole))
    throw UsageError("ri and rin take --result-class and --role only");

  const std::size_t operands = positional.size() - 1;
  if (options.verb == Verb::CallMethod) {
    if (operands < 2) throw UsageError("cm needs an object path and a method name");
    options.target = positional[1];
    options.method = positional[2];
    options.params.assign(positional.begin() + 3, positional.end());
  } else {
    if (operands != 1) throw UsageError(positional[0] + " needs exactly one " +
                                        (options.verb == Verb::EnumInstances ||
                                                 options.verb == Verb::EnumInstanceNames
                                             ? "class name"
                                             : "object path"));
    options.target = positional[1];
  }
  return options;
}

const char* UsageText() {
  return R"(Usage: cmpicli PROVIDER-OPTIONS [OPTIONS] VERB OPERANDS...

Runs one CIM operation on a CMPI provider library, in this process, and prints
what the provider returns.

Provider, one of:
  -l LIB.so -m PROVIDER   load LIB.so and use the entry points PROVIDER_Create_*MI
  -r FILE -L LIBDIR       look the class up in the provider registration FILE
                          (providerRegister format: [Class] stanzas with
                          provider:, location:, type:, namespace:) and load
                          LIBDIR/lib<location>.so

Options:
  -p NAME     principal of the request (context entry CMPIPrincipal);
              default root
  -n NS       namespace for paths that name none; default root/cimv2
  -v          print the provider's logMessage and trace lines on stderr
  --preload LIB.so
              load LIB.so into the process first, with its symbols global,
              as the object manager's own libraries are (repeatable)
  -h, --help  this text

Verbs:
  ei  CLASS                        enumerate instances
  ein CLASS                        enumerate instance names
  gi  PATH                         get an instance
  cm  PATH METHOD [PARAM...]       call a method
  ai  PATH [FILTER...]             associators
  ain PATH [FILTER...]             associator names
  ri  PATH [--result-class C] [--role R]   references
  rin PATH [--result-class C] [--role R]   reference names

  FILTER: --assoc-class C  --result-class C  --role R  --result-role R
  With -r, ai and ain find the provider by --assoc-class, ri and rin by
  --result-class; without it, every association provider registered is
  asked in turn, as an object manager asks them.

Object paths:  [namespace:]Class[.Key="value"[,Key2="value"]...]
  Quote the whole path for the shell: 'VLX_SambaFileShare.InstanceID="Samba:docs"'
  Unquoted key values: TRUE/FALSE, integers, reals.

Method parameters:
  name=value             a string, or a reference when the value is an object
                         path with keys: 'TheShare=Class.Key="v",Key2="w"'
  name:TYPE=value        a value of TYPE: string, boolean, char16, uint8,
                         uint16, uint32, uint64, sint8, sint16, sint32,
                         sint64, real32, real64, datetime (25-character form),
                         ref
  name:TYPE              a NULL value of TYPE
  A parameter not written is not passed at all.

Output:
  instances in MOF form (instance of Class { Prop = value; };), object paths
  one per line, a method's return value as "ReturnValue = N" followed by its
  out-parameters. A failed operation prints its status code name and message
  on stderr, for example "CMPI_RC_ERR_FAILED: Share already exists".

Exit status: 0 success; 1 the operation failed; 2 usage error, or the
provider could not be loaded.
)";
}

}  // namespace cmpicli
