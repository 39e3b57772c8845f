#include "served_operations.h"

namespace gate_test {
namespace {

using cmpihost::Context;
using cmpihost::ObjectPath;
using cmpihost::Outcome;
using cmpihost::Value;
using cmpihost::ValueList;

ObjectPath SharePath() {
  return ObjectPath(kNameSpace, "VLX_SambaFileShare").key("InstanceID", std::string("Samba:") + kShare);
}

ObjectPath SettingPath() {
  return ObjectPath(kNameSpace, "VLX_SambaExportedFileShareSetting")
      .key("InstanceID", std::string("Samba:") + kShare);
}

ObjectPath ServicePath() {
  return ObjectPath(kNameSpace, "VLX_SambaFileExportService")
      .key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
      .key("SystemName", "VLX_UnitaryComputerSystem")
      .key("CreationClassName", "VLX_SambaFileExportService")
      .key("Name", "sambaservice");
}

// The class each instance provider serves and the path of one of its instances.
struct ServedClass {
  std::string provider;
  std::string className;
  ObjectPath instance;
};

std::vector<ServedClass> InstanceClasses() {
  return {
      {"tallowen", "VLX_SambaFileShare", SharePath()},
      {"ferngild", "VLX_SambaExportedFileShareSetting", SettingPath()},
      {"quendor", "VLX_SambaFileExportService", ServicePath()},
      {"vantrel", "VLX_SambaElementSettingDataAssn",
       ObjectPath(kNameSpace, "VLX_SambaElementSettingDataAssn")
           .key("ManagedElement", SharePath())
           .key("SettingData", SettingPath())},
      {"vantrel", "VLX_SambaServiceAffectsElementAssn",
       ObjectPath(kNameSpace, "VLX_SambaServiceAffectsElementAssn")
           .key("AffectedElement", SharePath())
           .key("AffectingElement", ServicePath())},
  };
}

// Each method with arguments that would succeed for a privileged caller.
std::vector<std::pair<std::string, ValueList>> ServiceMethods() {
  ValueList create;
  create.set("goal", "Samba:new\";Comment=made by the gate test");
  create.set("SharedElementPath", kNewShareDir);
  ValueList modify;
  modify.set("goal", std::string("Samba:") + kShare + "\";Comment=changed by the gate test");
  ValueList release;
  release.set("TheShare", Value::Ref(SharePath()));
  return {{"StartService", {}},
          {"StopService", {}},
          {"CreateExportedShare", create},
          {"ModifyExportedShare", modify},
          {"ReleaseExportedShare", release},
          {"NoSuchMethod", {}}};
}

}  // namespace

std::vector<CarriedLibrary> ProviderLibraries() {
  return {
      {"libtallowen", TALLOWEN_LIBRARY, {"tallowen"}},
      {"libferngild", FERNGILD_LIBRARY, {"ferngild"}},
      {"libquendor", QUENDOR_LIBRARY, {"quendor"}},
      {"libvantrel", VANTREL_LIBRARY, {"tallowen", "ferngild", "quendor", "vantrel"}},
  };
}

LoadedLibrary::LoadedLibrary(cmpihost::Host& host, const CarriedLibrary& library)
    : library_(host, library.path) {
  for (const std::string& provider : library.providers) {
    instances_.emplace(provider, library_.instanceMI(provider));
    methods_.emplace(provider, library_.methodMI(provider));
    if (provider == "vantrel") associations_.emplace(provider, library_.associationMI(provider));
  }
}

std::vector<ServedOperation> ServedOperations(const CarriedLibrary& library) {
  std::vector<ServedOperation> operations;
  for (const std::string& provider : library.providers) {
    for (const ServedClass& served : InstanceClasses()) {
      if (served.provider != provider) continue;
      const ObjectPath classPath(kNameSpace, served.className);
      operations.push_back(
          {provider, served.className + " enumInstanceNames", [=](LoadedLibrary& lib, const Context& ctx) {
             return lib.instances(provider).enumInstanceNames(ctx, classPath);
           }});
      operations.push_back(
          {provider, served.className + " enumInstances", [=](LoadedLibrary& lib, const Context& ctx) {
             return lib.instances(provider).enumInstances(ctx, classPath);
           }});
      operations.push_back(
          {provider, served.className + " getInstance", [=](LoadedLibrary& lib, const Context& ctx) {
             return lib.instances(provider).getInstance(ctx, served.instance);
           }});
    }
    if (provider == "quendor") {
      for (const auto& [method, in] : ServiceMethods()) {
        operations.push_back({provider, "VLX_SambaFileExportService invokeMethod " + method,
                              [=](LoadedLibrary& lib, const Context& ctx) {
                                return lib.methods(provider).invokeMethod(ctx, ServicePath(), method, in);
                              }});
      }
    }
    if (provider == "vantrel") {
      for (const ObjectPath& source : {SharePath(), SettingPath(), ServicePath()}) {
        const std::string from = " from " + source.className;
        operations.push_back({provider, "associators" + from, [=](LoadedLibrary& lib, const Context& ctx) {
                                return lib.associations(provider).associators(ctx, source);
                              }});
        operations.push_back(
            {provider, "associatorNames" + from, [=](LoadedLibrary& lib, const Context& ctx) {
               return lib.associations(provider).associatorNames(ctx, source);
             }});
        operations.push_back({provider, "references" + from, [=](LoadedLibrary& lib, const Context& ctx) {
                                return lib.associations(provider).references(ctx, source);
                              }});
        operations.push_back({provider, "referenceNames" + from, [=](LoadedLibrary& lib, const Context& ctx) {
                                return lib.associations(provider).referenceNames(ctx, source);
                              }});
      }
    }
  }
  return operations;
}

}  // namespace gate_test
