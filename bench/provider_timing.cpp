// provider_timing: how long one operation takes with the providers in this
// process, driven through the CMPI host, on the host's own smb.conf: the
// yardstick for the same operation through an object manager.
//
//   provider_timing LIBRARY PRINCIPAL OPERATION REPETITIONS
//
// LIBRARY is libvantrel (it carries all four providers). OPERATION is ein,
// ei, ai, ain (of the service, through VLX_SambaServiceAffectsElementAssn),
// gi:SHARE (of a share) or modify:SHARE (ModifyExportedShare setting
// ReadOnly=true, which rewrites the file every time). Prints the median
// seconds of one call and the number of items it returned.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cmpihost/provider.h"

namespace {

constexpr const char* kNameSpace = "root/cimv2";

cmpihost::ObjectPath ServicePath() {
  return cmpihost::ObjectPath(kNameSpace, "VLX_SambaFileExportService")
      .key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
      .key("SystemName", "VLX_UnitaryComputerSystem")
      .key("CreationClassName", "VLX_SambaFileExportService")
      .key("Name", "sambaservice");
}

int Usage() {
  std::cerr << "usage: provider_timing LIBRARY PRINCIPAL ein|ei|ai|ain|gi:SHARE|modify:SHARE "
               "REPETITIONS\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return Usage();
  const std::string library = argv[1];
  const cmpihost::Context principal = cmpihost::Context::Principal(argv[2]);
  const std::string operation = argv[3];
  const int repetitions = std::atoi(argv[4]);
  if (repetitions < 1) return Usage();
  const std::string verb = operation.substr(0, operation.find(':'));
  const std::string share =
      operation.find(':') == std::string::npos ? "" : operation.substr(operation.find(':') + 1);

  cmpihost::Host host;
  cmpihost::Library vantrel(host, library);
  cmpihost::InstanceMI shares = vantrel.instanceMI("tallowen");
  cmpihost::MethodMI service = vantrel.methodMI("quendor");
  cmpihost::AssociationMI associations = vantrel.associationMI("vantrel");
  const cmpihost::ObjectPath shareClass(kNameSpace, "VLX_SambaFileShare");

  cmpihost::AssocFilter serviceToShares;
  serviceToShares.assocClass = "VLX_SambaServiceAffectsElementAssn";
  std::function<cmpihost::Outcome()> call;
  if (verb == "ein") {
    call = [&] { return shares.enumInstanceNames(principal, shareClass); };
  } else if (verb == "ei") {
    call = [&] { return shares.enumInstances(principal, shareClass); };
  } else if (verb == "gi" && !share.empty()) {
    const cmpihost::ObjectPath path =
        cmpihost::ObjectPath(shareClass).key("InstanceID", "Samba:" + share);
    call = [&shares, &principal, path] { return shares.getInstance(principal, path); };
  } else if (verb == "ai") {
    call = [&] { return associations.associators(principal, ServicePath(), serviceToShares); };
  } else if (verb == "ain") {
    call = [&] { return associations.associatorNames(principal, ServicePath(), serviceToShares); };
  } else if (verb == "modify" && !share.empty()) {
    call = [&] {
      const std::string goal = "Samba:" + share + "\";ReadOnly=true";
      return service.invokeMethod(principal, ServicePath(), "ModifyExportedShare",
                                  cmpihost::ValueList{{"goal", cmpihost::Value::String(goal)}});
    };
  } else {
    return Usage();
  }

  std::vector<double> seconds;
  std::size_t items = 0;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const cmpihost::Outcome outcome = call();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!outcome.ok()) {
      std::cerr << "provider_timing: " << operation << ": " << outcome.status.text() << "\n";
      return 1;
    }
    items = outcome.items.size();
  }
  std::sort(seconds.begin(), seconds.end());
  std::cout << seconds[seconds.size() / 2] << " " << items << "\n";
  return 0;
}
