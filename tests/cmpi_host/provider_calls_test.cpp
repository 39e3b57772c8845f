// The host driving a provider library: factories, every MI function, the
// statuses and thrown errors of failed calls, use counts and cleanup.
#include <gtest/gtest.h>

#include <cmpi++/CmpiProviderBase.h>

#include <stdexcept>
#include <string>

#include "cmpihost/provider.h"
#include "cmpihost/text.h"

namespace {

using cmpihost::AssocFilter;
using cmpihost::Context;
using cmpihost::DateTime;
using cmpihost::Host;
using cmpihost::Instance;
using cmpihost::Library;
using cmpihost::ObjectPath;
using cmpihost::Outcome;
using cmpihost::Value;
using cmpihost::ValueList;

const char* const kNs = "root/tiny";

ObjectPath Widget(const std::string& name) { return ObjectPath(kNs, "Tiny_Widget").key("Name", name); }

Instance WidgetInstance(const std::string& name, int count, bool enabled) {
  Instance widget(Widget(name));
  widget.set("Name", name)
      .set("Count", Value::Sint32(count))
      .set("Enabled", Value::Boolean(enabled))
      .set("Created", Value::DateTimeValue(DateTime{1700000000ULL * 1000000ULL + 164592ULL, false}))
      .set("Label", "say \"hi\"");
  return widget;
}

class ProviderCalls : public ::testing::Test {
 protected:
  // The registry object of the tiny provider, read through the library.
  CmpiProviderBase& Registry() { return *static_cast<CmpiProviderBase*>(library.symbol("basetiny")); }

  Host host;
  Library library{host, TINY_PROVIDER_LIBRARY};
  Context root = Context::Principal("root");
};

TEST_F(ProviderCalls, FactoriesShareOneProviderObjectAndCountEveryHandOut) {
  cmpihost::InstanceMI instance = library.instanceMI("tiny");
  cmpihost::MethodMI method = library.methodMI("tiny");
  cmpihost::AssociationMI association = library.associationMI("tiny");

  ASSERT_NE(instance.record(), nullptr);
  ASSERT_NE(method.record(), nullptr);
  ASSERT_NE(association.record(), nullptr);
  EXPECT_STREQ(instance.record()->ft->miName, "instancetiny");
  EXPECT_STREQ(method.record()->ft->miName, "methodtiny");
  EXPECT_STREQ(association.record()->ft->miName, "associationtiny");
  EXPECT_EQ(instance.record()->ft->ftVersion, 200);
  EXPECT_EQ(association.record()->ft->miVersion, 200);

  EXPECT_NE(static_cast<void*>(instance.record()), static_cast<void*>(method.record()));
  EXPECT_EQ(instance.record()->hdl, method.record()->hdl);
  EXPECT_EQ(instance.record()->hdl, association.record()->hdl);
  EXPECT_EQ(Registry().getUseCount(), 3);

  // The same entry point again: the same record, one more hand-out.
  cmpihost::InstanceMI again = library.instanceMI("tiny");
  EXPECT_EQ(again.record(), instance.record());
  EXPECT_EQ(Registry().getUseCount(), 4);
}

TEST_F(ProviderCalls, FactoryRcIsReportedOnlyWhenTheFactoryWroteIt) {
  cmpihost::InstanceMI silent = library.instanceMI("tiny");
  EXPECT_FALSE(silent.factoryRcWritten());

  cmpihost::AssociationMI writes = library.associationMI("tiny");
  EXPECT_TRUE(writes.factoryRcWritten());
  EXPECT_EQ(writes.factoryStatus(), (cmpihost::Status{CMPI_RC_OK, std::nullopt}));

  cmpihost::InstanceMI broken = library.instanceMI("broken");
  EXPECT_EQ(broken.record(), nullptr);
  EXPECT_TRUE(broken.factoryRcWritten());
  EXPECT_EQ(broken.factoryStatus(), (cmpihost::Status{CMPI_RC_ERR_FAILED, "Provider cannot start"}));
  EXPECT_THROW(broken.enumInstanceNames(root, ObjectPath(kNs, "Tiny_Widget")), std::logic_error);
}

TEST_F(ProviderCalls, MissingLibrariesAndEntryPointsAreLoadErrors) {
  EXPECT_THROW(Library(host, "/nonexistent/libnothing.so"), cmpihost::LoadError);
  EXPECT_THROW(library.methodMI("nosuchprovider"), cmpihost::LoadError);
  EXPECT_EQ(library.symbol("nosuchsymbol"), nullptr);
}

TEST_F(ProviderCalls, EnumerationsReturnTypedItemsInOrderAndCloseOnce) {
  cmpihost::InstanceMI mi = library.instanceMI("tiny");

  Outcome names = mi.enumInstanceNames(root, ObjectPath(kNs, "Tiny_Widget"));
  EXPECT_EQ(names.status, cmpihost::Status{});
  EXPECT_EQ(names.paths(), (std::vector<ObjectPath>{Widget("a"), Widget("b")}));
  EXPECT_EQ(names.doneAt, std::vector<std::size_t>{2});

  Outcome instances = mi.enumInstances(root, ObjectPath(kNs, "Tiny_Widget"));
  ASSERT_TRUE(instances.ok()) << instances.status.text();
  EXPECT_EQ(instances.instances(),
            (std::vector<Instance>{WidgetInstance("a", 1, true), WidgetInstance("b", 2, false)}));
  EXPECT_EQ(instances.doneAt, std::vector<std::size_t>{2});
}

// How a failed or refused call reaches the host: its code, its message (or
// none), no returnDone, and only the items the provider returned before.
TEST_F(ProviderCalls, FailedCallsArriveAsTheirStatus) {
  struct Case {
    const char* name;
    CMPIrc rc;
    std::optional<std::string> message;
    std::size_t items;
  };
  const Case cases[] = {
      {"returned", CMPI_RC_ERR_NOT_FOUND, "Widget returned a status", 0},
      {"thrown", CMPI_RC_ERR_FAILED, "Widget threw a status", 0},
      {"std", CMPI_RC_ERR_FAILED, "Widget threw a std::exception", 0},
      {"partial", CMPI_RC_ERR_FAILED, "Widget stopped midway", 1},
      {"unknown", CMPI_RC_ERR_NOT_FOUND, std::nullopt, 0},
  };
  cmpihost::InstanceMI mi = library.instanceMI("tiny");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out = mi.getInstance(root, Widget(c.name));
    EXPECT_EQ(out.status, (cmpihost::Status{c.rc, c.message}));
    EXPECT_EQ(out.items.size(), c.items);
    EXPECT_EQ(out.doneCount(), 0u);
    EXPECT_FALSE(out.exceptionEscaped);
  }
  Outcome found = mi.getInstance(root, Widget("b"));
  EXPECT_EQ(found.instances(), std::vector<Instance>{WidgetInstance("b", 2, false)});
  EXPECT_EQ(found.doneCount(), 1u);
}

TEST_F(ProviderCalls, InstanceChangesReachTheProviderAndDefaultsAnswerNotSupported) {
  cmpihost::InstanceMI mi = library.instanceMI("tiny");

  Outcome created = mi.createInstance(root, Widget("c"), Instance(Widget("c")).set("Name", "c"));
  EXPECT_TRUE(created.ok());
  EXPECT_EQ(created.paths(), std::vector<ObjectPath>{Widget("c")});
  EXPECT_EQ(created.doneCount(), 1u);

  Outcome exists = mi.createInstance(root, Widget("a"), Instance(Widget("a")).set("Name", "a"));
  EXPECT_EQ(exists.status, (cmpihost::Status{CMPI_RC_ERR_ALREADY_EXISTS, "Widget already exists"}));
  EXPECT_TRUE(exists.items.empty());

  EXPECT_EQ(mi.deleteInstance(root, Widget("a")).doneCount(), 1u);
  EXPECT_EQ(mi.deleteInstance(root, Widget("zz")).status,
            (cmpihost::Status{CMPI_RC_ERR_NOT_FOUND, "No such widget"}));

  // Not overridden by the provider: the class library's answer.
  Outcome modified = mi.modifyInstance(root, Widget("a"), WidgetInstance("a", 5, false), {{"Count"}});
  EXPECT_EQ(modified.status.rc, CMPI_RC_ERR_NOT_SUPPORTED);
  Outcome queried = mi.execQuery(root, ObjectPath(kNs, "Tiny_Widget"), "select * from Tiny_Widget", "WQL");
  EXPECT_EQ(queried.status.rc, CMPI_RC_ERR_NOT_SUPPORTED);
  EXPECT_EQ(queried.doneCount(), 0u);
}

TEST_F(ProviderCalls, MethodsGetTheirArgumentsAndReturnValueAndOutArguments) {
  cmpihost::MethodMI mi = library.methodMI("tiny");

  Outcome added = mi.invokeMethod(root, Widget("a"), "Add",
                                  ValueList{{"X", Value::Uint32(2)}, {"Y", Value::Uint32(3)}});
  ASSERT_TRUE(added.ok()) << added.status.text();
  EXPECT_EQ(added.returnValue(), Value::Uint32(5));
  EXPECT_EQ(added.outArgs, (ValueList{{"Doubled", Value::Uint32(10)}}));
  EXPECT_EQ(added.doneAt, std::vector<std::size_t>{1});

  // Absent, NULL, string and reference arguments as the provider sees them.
  struct Case {
    ValueList args;
    const char* seen;
  };
  const Case cases[] = {
      {{}, "Text=absent;Target=absent;"},
      {{{"Text", Value::Null(CMPI_string)}}, "Text=null;Target=absent;"},
      {{{"Text", Value::String("")}, {"Target", Value::Ref(Widget("b"))}}, "Text=;Target=b;"},
      {{{"Target", Value::Null(CMPI_ref)}, {"Text", Value::String("x y")}}, "Text=x y;Target=null;"},
  };
  for (const Case& c : cases) {
    Outcome out = mi.invokeMethod(root, Widget("a"), "Describe", c.args);
    EXPECT_EQ(out.returnValue(), Value::String(c.seen));
  }

  Outcome unknown = mi.invokeMethod(root, Widget("a"), "add");
  EXPECT_EQ(unknown.status, (cmpihost::Status{CMPI_RC_ERR_METHOD_NOT_FOUND, "No such method"}));
  EXPECT_TRUE(unknown.items.empty());
}

TEST_F(ProviderCalls, TheContextCarriesThePrincipalGiven) {
  cmpihost::MethodMI mi = library.methodMI("tiny");
  for (const char* principal : {"root", "alice", ""}) {
    Outcome out = mi.invokeMethod(Context::Principal(principal), Widget("a"), "Whoami");
    EXPECT_EQ(out.returnValue(), Value::String(principal));
  }
  // Without the entry the provider reads no string at all.
  EXPECT_EQ(mi.invokeMethod(Context(), Widget("a"), "Whoami").returnValue(), Value::String(""));
}

TEST_F(ProviderCalls, AssociationOperationsPassTheirFilters) {
  cmpihost::AssociationMI mi = library.associationMI("tiny");
  const ObjectPath link = ObjectPath(kNs, "Tiny_Link").key("Left", Widget("a")).key("Right", Widget("b"));

  Outcome associators = mi.associators(root, Widget("a"));
  EXPECT_EQ(associators.instances(), std::vector<Instance>{WidgetInstance("b", 2, false)});
  EXPECT_EQ(associators.doneCount(), 1u);
  EXPECT_EQ(mi.associatorNames(root, Widget("a")).paths(), std::vector<ObjectPath>{Widget("b")});

  Outcome filtered = mi.associatorNames(root, Widget("a"), AssocFilter{"Other_Link", {}, {}, {}});
  EXPECT_TRUE(filtered.items.empty());
  EXPECT_EQ(filtered.doneCount(), 1u);

  Outcome references = mi.references(root, Widget("a"));
  Instance expected(link);
  expected.set("Left", Value::Ref(Widget("a"))).set("Right", Value::Ref(Widget("b")));
  EXPECT_EQ(references.instances(), std::vector<Instance>{expected});
  EXPECT_EQ(mi.referenceNames(root, Widget("a")).paths(), std::vector<ObjectPath>{link});
  EXPECT_TRUE(mi.referenceNames(root, Widget("a"), std::string("Other_Link")).items.empty());
}

TEST_F(ProviderCalls, CleanupReleasesRecordsUntilTheObjectIsDeleted) {
  cmpihost::InstanceMI instance = library.instanceMI("tiny");
  cmpihost::MethodMI method = library.methodMI("tiny");
  ASSERT_EQ(Registry().getUseCount(), 2);

  EXPECT_TRUE(instance.cleanup(root).ok());
  EXPECT_EQ(instance.record()->hdl, nullptr);
  EXPECT_EQ(Registry().getUseCount(), 1);
  EXPECT_NE(Registry().getBaseMI(), nullptr);

  EXPECT_TRUE(method.cleanup(root, true).ok());
  EXPECT_EQ(Registry().getUseCount(), 0);
  EXPECT_EQ(Registry().getBaseMI(), nullptr);

  // A released record answers its cleanup without effect; a new hand-out
  // makes a new provider object.
  EXPECT_TRUE(instance.cleanup(root).ok());
  cmpihost::InstanceMI fresh = library.instanceMI("tiny");
  EXPECT_NE(fresh.record()->hdl, nullptr);
  EXPECT_EQ(Registry().getUseCount(), 1);
  EXPECT_TRUE(fresh.enumInstanceNames(root, ObjectPath(kNs, "Tiny_Widget")).ok());
}

TEST_F(ProviderCalls, RequestsLeaveNoObjectsBehind) {
  cmpihost::InstanceMI mi = library.instanceMI("tiny");
  cmpihost::MethodMI method = library.methodMI("tiny");
  const std::size_t before = host.retainedObjects();
  mi.enumInstances(root, ObjectPath(kNs, "Tiny_Widget"));
  mi.getInstance(root, Widget("thrown"));
  method.invokeMethod(root, Widget("a"), "Add", ValueList{{"X", Value::Uint32(1)}, {"Y", Value::Uint32(1)}});
  EXPECT_EQ(host.retainedObjects(), before);
}

TEST_F(ProviderCalls, ProvidersWorkWithABrokerReportingVersionZero) {
  host.setBrokerVersion(0);
  EXPECT_EQ(host.broker()->bft->brokerVersion, 0);
  cmpihost::InstanceMI mi = library.instanceMI("tiny");
  Outcome out = mi.getInstance(root, Widget("a"));
  EXPECT_EQ(out.instances(), std::vector<Instance>{WidgetInstance("a", 1, true)});
  EXPECT_EQ(mi.getInstance(root, Widget("thrown")).status.message, "Widget threw a status");
}

}  // namespace
