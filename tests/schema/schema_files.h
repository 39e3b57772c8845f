// Readers of the schema and registration files, for the tests that hold them
// against the built libraries. They read the subset of MOF and of sfcb's
// providerRegister format that the files use, and throw std::runtime_error
// with the place of anything else.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace schema_test {

struct MofProperty {
  std::string name;
  std::string type;  // "string", "sint32", ... or, for a reference, the class it refers to
  bool isRef = false;
  bool isKey = false;
  bool isArray = false;  // declared with "[]" after its name
};

struct MofMethod {
  std::string name;
  std::string returnType;
  std::vector<MofProperty> parameters;  // isKey unused
};

struct MofClass {
  std::string name;
  std::string superclass;  // empty when none
  bool isAssociation = false;
  std::vector<MofProperty> properties;
  std::vector<MofMethod> methods;

  const MofProperty* property(const std::string& name) const;
  const MofMethod* method(const std::string& name) const;
  std::vector<std::string> keyNames() const;  // in declaration order
};

// A property value of an instance declaration: a scalar, an array or NULL.
// Strings lose their quotes; numbers keep their text.
struct MofValue {
  bool isNull = false;
  bool isArray = false;
  std::vector<std::string> items;  // one item for a scalar
};

struct MofInstance {
  std::string className;
  std::vector<std::pair<std::string, MofValue>> properties;

  // The scalar text of a property; throws when absent, NULL or an array.
  const std::string& text(const std::string& name) const;
  const MofValue& value(const std::string& name) const;
};

// One [Class] stanza of an sfcb registration file.
struct SfcbRegistration {
  std::string className;
  std::string provider;
  std::string location;
  std::set<std::string> types;  // "instance", "association", "method", ...
  std::set<std::string> namespaces;
};

std::vector<MofClass> ReadMofClasses(const std::string& text);

// Classes by name; a later declaration of a name replaces an earlier one.
std::map<std::string, MofClass> ClassesByName(const std::vector<MofClass>& classes);

// The superclasses of `name`, nearest first, as far as `classes` declares
// them.
std::vector<std::string> SuperclassesOf(const std::string& name,
                                        const std::map<std::string, MofClass>& classes);

// True when `name` is `ancestor` or lies below it in `classes`.
bool IsSameOrSubclass(const std::string& name, const std::string& ancestor,
                      const std::map<std::string, MofClass>& classes);
std::vector<MofInstance> ReadMofInstances(const std::string& text);
std::vector<SfcbRegistration> ReadSfcbRegistrations(const std::string& text);

std::string ReadTextFile(const std::string& path);

}  // namespace schema_test
