// What every operation that returns instances sends: the properties the
// provider gave a value, narrowed to the request's property list, the keys
// always; never what the object manager filled into a new instance (nulls and
// the defaults a class declares, as sfcb fills them in).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "assoc_fixture.h"

namespace assoc_test {
namespace {

using cmpihost::Instance;
using cmpihost::Outcome;
using cmpihost::PropertyList;
using cmpihost::Value;
using cmpihost::ValueList;
using Names = std::vector<std::string>;

class SentPropertiesTest : public AssocProviderTest {
 protected:
  // Every operation of libvantrel that returns instances, by name.
  struct Operation {
    const char* name;
    std::function<Outcome(const PropertyList&)> run;
  };

  std::vector<Operation> Operations() {
    return {
        {"share enumInstances",
         [this](const PropertyList& p) {
           return library.instanceMI("tallowen").enumInstances(root, ClassPath("VLX_SambaFileShare"), p);
         }},
        {"share getInstance",
         [this](const PropertyList& p) { return library.instanceMI("tallowen").getInstance(root, SharePath("docs"), p); }},
        {"setting enumInstances",
         [this](const PropertyList& p) {
           return library.instanceMI("ferngild")
               .enumInstances(root, ClassPath("VLX_SambaExportedFileShareSetting"), p);
         }},
        {"setting getInstance",
         [this](const PropertyList& p) {
           return library.instanceMI("ferngild").getInstance(root, SettingPath("docs"), p);
         }},
        {"service enumInstances",
         [this](const PropertyList& p) {
           return library.instanceMI("quendor").enumInstances(root, ClassPath("VLX_SambaFileExportService"), p);
         }},
        {"service getInstance",
         [this](const PropertyList& p) { return library.instanceMI("quendor").getInstance(root, ServicePath(), p); }},
        {"associators of a share",
         [this](const PropertyList& p) { return associationMI.associators(root, SharePath("docs"), {}, p); }},
        {"associators of the service",
         [this](const PropertyList& p) { return associationMI.associators(root, ServicePath(), {}, p); }},
        {"references of a share",
         [this](const PropertyList& p) { return associationMI.references(root, SharePath("docs"), {}, {}, p); }},
        {"association enumInstances",
         [this](const PropertyList& p) {
           return instanceMI.enumInstances(root, ClassPath("VLX_SambaElementSettingDataAssn"), p);
         }},
        {"association getInstance",
         [this](const PropertyList& p) { return instanceMI.getInstance(root, ElementSettingDataPath("docs"), p); }},
    };
  }

  // An object manager that fills every new instance of the five classes with
  // a null and two class defaults.
  void FillNewInstancesAsSfcbDoes() {
    const ValueList filled = {{"Generation", Value::Null(CMPI_uint64)},
                              {"EnabledState", Value::Uint16(5)},
                              {"IsMinimum", Value::Uint16(0)}};
    for (const char* cls : {"VLX_SambaFileShare", "VLX_SambaExportedFileShareSetting",
                            "VLX_SambaFileExportService", "VLX_SambaElementSettingDataAssn",
                            "VLX_SambaServiceAffectsElementAssn"}) {
      host.fillNewInstances(cls, filled);
    }
  }

  static std::vector<Instance> InstancesOf(const char* operation, const Outcome& out) {
    EXPECT_TRUE(out.ok()) << operation << ": " << out.status.text();
    EXPECT_FALSE(out.instances().empty()) << operation;
    return out.instances();
  }

  static Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
  }

  // The instances with their properties in name order: where a provider sets
  // a property the object manager filled in first, it keeps that place.
  static std::vector<Instance> InNameOrder(std::vector<Instance> instances) {
    for (Instance& instance : instances) {
      ValueList ordered;
      for (const std::string& name : Sorted(instance.properties.names())) {
        ordered.set(name, instance.properties.at(name));
      }
      instance.properties = ordered;
    }
    return instances;
  }
};

// The client receives exactly what the provider set, whatever the object
// manager put into the instances first.
TEST_F(SentPropertiesTest, WhatTheObjectManagerFilledInIsNotSent) {
  WriteSmbConf(kTwoShares);
  std::vector<std::vector<Instance>> plain;
  for (const Operation& operation : Operations()) {
    plain.push_back(InNameOrder(InstancesOf(operation.name, operation.run({}))));
  }
  FillNewInstancesAsSfcbDoes();
  const std::vector<Operation> operations = Operations();
  for (std::size_t i = 0; i < operations.size(); ++i) {
    EXPECT_EQ(InNameOrder(InstancesOf(operations[i].name, operations[i].run({}))), plain[i])
        << operations[i].name;
  }
}

// A property list keeps the keys and the listed properties that hold a
// value, a filled-in default among them when it is asked for; nothing else.
TEST_F(SentPropertiesTest, APropertyListNarrowsEveryInstanceKeysAlwaysStay) {
  WriteSmbConf(kTwoShares);
  FillNewInstancesAsSfcbDoes();
  // Besides the keys, what each kind of instance keeps.
  struct Case {
    Names list;
    Names ofShares;  // shares and settings
    Names ofService;
    Names ofAssociations;
  };
  const Case cases[] = {
      {{}, {}, {}, {}},
      {{"NoSuchProperty", "Generation"}, {}, {}, {}},
      {{"pathname", "WORKGROUPNAME"}, {"PathName"}, {"WorkgroupName"}, {}},
      {{"EnabledState", "PathName"}, {"EnabledState", "PathName"}, {"EnabledState"}, {"EnabledState"}},
  };
  for (const Case& c : cases) {
    for (const Operation& operation : Operations()) {
      for (const Instance& instance : InstancesOf(operation.name, operation.run(c.list))) {
        const std::string& cls = instance.className();
        const Names& kept = cls == "VLX_SambaFileExportService" ? c.ofService
                            : cls.find("Assn") != std::string::npos ? c.ofAssociations
                                                                    : c.ofShares;
        Names expected = instance.path.keys.names();
        expected.insert(expected.end(), kept.begin(), kept.end());
        EXPECT_EQ(Sorted(instance.properties.names()), Sorted(expected))
            << operation.name << ", " << instance.path.toString();
        if (instance.properties.has("EnabledState")) {
          EXPECT_EQ(instance.properties.at("EnabledState"), Value::Uint16(5));
        }
      }
    }
  }
}

}  // namespace
}  // namespace assoc_test
