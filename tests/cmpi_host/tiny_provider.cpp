// A tiny provider for the host's tests: class Tiny_Widget (instances and
// methods) and the association Tiny_Link, built only on the CMPI C++ class
// library. Each operation answers in a way a test can tell apart:
//
//   widgets "a" and "b" exist; getInstance of Name = "returned" returns a
//   status, "thrown" throws a CmpiStatus, "std" throws std::runtime_error,
//   "partial" returns widget a and then throws, anything else is not found;
//   methods Add, Whoami (which also writes a log line), Describe; links lead
//   from a to b.
#include <cmpi++/Cmpi.h>

#include <stdexcept>
#include <string>

namespace {

const char* const kWidget = "Tiny_Widget";
const char* const kLink = "Tiny_Link";
// 2023-11-14 22:13:20.164592 UTC.
const CMPIUint64 kCreated = 1700000000ULL * 1000000ULL + 164592ULL;

std::string Text(const CmpiData& data) {
  const char* chars = data;
  return chars ? chars : "";
}

CmpiObjectPath WidgetPath(const char* nameSpace, const char* name) {
  CmpiObjectPath path(nameSpace, kWidget);
  path.setKey("Name", CmpiData(name));
  return path;
}

CmpiInstance Widget(const char* nameSpace, const char* name) {
  CmpiInstance widget(WidgetPath(nameSpace, name));
  widget.setProperty("Name", CmpiData(name));
  widget.setProperty("Count", CmpiData(static_cast<CMPISint32>(name[0] == 'a' ? 1 : 2)));
  widget.setProperty("Enabled", CmpiBooleanData(name[0] == 'a'));
  widget.setProperty("Created", CmpiData(CmpiDateTime(kCreated, false)));
  widget.setProperty("Label", CmpiData("say \"hi\""));
  return widget;
}

CmpiObjectPath LinkPath(const char* nameSpace) {
  CmpiObjectPath path(nameSpace, kLink);
  path.setKey("Left", CmpiData(WidgetPath(nameSpace, "a")));
  path.setKey("Right", CmpiData(WidgetPath(nameSpace, "b")));
  return path;
}

bool Known(const std::string& name) { return name == "a" || name == "b"; }

// An association filter other than the one class it names leaves nothing.
bool Passes(const char* filter, const char* className) {
  return filter == nullptr || std::string(filter) == className;
}

class TinyProvider : public CmpiInstanceMI, public CmpiAssociationMI, public CmpiMethodMI {
 public:
  TinyProvider(const CmpiBroker& broker, const CmpiContext& context)
      : CmpiBaseMI(broker, context),
        CmpiInstanceMI(broker, context),
        CmpiAssociationMI(broker, context),
        CmpiMethodMI(broker, context) {}

  CmpiStatus enumInstanceNames(const CmpiContext&, CmpiResult& result, const CmpiObjectPath& path) override {
    const char* ns = path.getNameSpace().charPtr();
    result.returnData(WidgetPath(ns, "a"));
    result.returnData(WidgetPath(ns, "b"));
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }

  CmpiStatus enumInstances(const CmpiContext&, CmpiResult& result, const CmpiObjectPath& path,
                           const char**) override {
    const char* ns = path.getNameSpace().charPtr();
    result.returnData(Widget(ns, "a"));
    result.returnData(Widget(ns, "b"));
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }

  CmpiStatus getInstance(const CmpiContext&, CmpiResult& result, const CmpiObjectPath& path,
                         const char**) override {
    const char* ns = path.getNameSpace().charPtr();
    const std::string name = Text(path.getKey("Name"));
    if (name == "returned") return CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "Widget returned a status");
    if (name == "thrown") throw CmpiStatus(CMPI_RC_ERR_FAILED, "Widget threw a status");
    if (name == "std") throw std::runtime_error("Widget threw a std::exception");
    if (name == "partial") {
      result.returnData(Widget(ns, "a"));
      throw CmpiStatus(CMPI_RC_ERR_FAILED, "Widget stopped midway");
    }
    if (!Known(name)) throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
    result.returnData(Widget(ns, name.c_str()));
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }

  CmpiStatus createInstance(const CmpiContext&, CmpiResult& result, const CmpiObjectPath& path,
                            const CmpiInstance& instance) override {
    const std::string name = Text(instance.getProperty("Name"));
    if (Known(name)) throw CmpiStatus(CMPI_RC_ERR_ALREADY_EXISTS, "Widget already exists");
    result.returnData(WidgetPath(path.getNameSpace().charPtr(), name.c_str()));
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }

  CmpiStatus deleteInstance(const CmpiContext&, CmpiResult& result, const CmpiObjectPath& path) override {
    if (!Known(Text(path.getKey("Name")))) throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "No such widget");
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }

  CmpiStatus invokeMethod(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath&,
                          const char* methodName, const CmpiArgs& in, CmpiArgs& out) override {
    const std::string method = methodName;
    if (method == "Add") {
      const CMPIUint32 sum = static_cast<CMPIUint32>(in.getArg("X")) + static_cast<CMPIUint32>(in.getArg("Y"));
      out.setArg("Doubled", CmpiData(static_cast<CMPIUint32>(2 * sum)));
      result.returnData(CmpiData(sum));
    } else if (method == "Whoami") {
      const CMPIBroker* broker = getBroker().getEnc();
      broker->eft->logMessage(broker, CMPI_SEV_INFO, "tiny", "Whoami asked", nullptr);
      result.returnData(CmpiData(Text(context.getEntry(CMPIPrincipal)).c_str()));
    } else if (method == "Describe") {
      // How each argument arrived: absent, NULL, or its text.
      std::string text;
      for (const char* name : {"Text", "Target"}) {
        CmpiData arg = in.getArg(name);
        text += std::string(name) + "=";
        if (arg.isNotFound()) text += "absent";
        else if (arg.isNullValue()) text += "null";
        else if (arg.type() == CMPI_ref) text += Text(static_cast<CmpiObjectPath>(arg).getKey("Name"));
        else text += Text(arg);
        text += ";";
      }
      result.returnData(CmpiData(text.c_str()));
    } else {
      throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND, "No such method");
    }
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }

  CmpiStatus associators(const CmpiContext&, CmpiResult& result, const CmpiObjectPath& path, const char* assocClass,
                         const char* resultClass, const char*, const char*, const char**) override {
    if (Passes(assocClass, kLink) && Passes(resultClass, kWidget))
      result.returnData(Widget(path.getNameSpace().charPtr(), "b"));
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }

  CmpiStatus associatorNames(const CmpiContext&, CmpiResult& result, const CmpiObjectPath& path,
                             const char* assocClass, const char* resultClass, const char*, const char*) override {
    if (Passes(assocClass, kLink) && Passes(resultClass, kWidget))
      result.returnData(WidgetPath(path.getNameSpace().charPtr(), "b"));
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }

  CmpiStatus references(const CmpiContext&, CmpiResult& result, const CmpiObjectPath& path,
                        const char* resultClass, const char*, const char**) override {
    if (Passes(resultClass, kLink)) {
      const char* ns = path.getNameSpace().charPtr();
      CmpiInstance link(LinkPath(ns));
      link.setProperty("Left", CmpiData(WidgetPath(ns, "a")));
      link.setProperty("Right", CmpiData(WidgetPath(ns, "b")));
      result.returnData(link);
    }
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }

  CmpiStatus referenceNames(const CmpiContext&, CmpiResult& result, const CmpiObjectPath& path,
                            const char* resultClass, const char*) override {
    if (Passes(resultClass, kLink)) result.returnData(LinkPath(path.getNameSpace().charPtr()));
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }
};

}  // namespace

// The registry of the one provider, as provider libraries define it.
CmpiProviderBase basetiny;

namespace {

// Creates the provider object on first use and counts every hand-out.
CmpiBaseMI* ProviderFor(const CMPIBroker* broker, const CMPIContext* ctx) {
  std::lock_guard<std::mutex> lock(basetiny.mutex());
  CmpiBaseMI* provider = basetiny.getBaseMI();
  if (provider == nullptr) {
    CmpiContext context(ctx);
    provider = new TinyProvider(CmpiBroker(broker), context);
    provider->setProviderBase(&basetiny);
    provider->initialize(context);
    basetiny.setBaseMI(provider);
  }
  basetiny.incUseCount();
  return provider;
}

CMPIInstanceMIFT instanceFT = {
    200, 200, "instancetiny", CmpiBaseMI::driveBaseCleanup,
    CmpiInstanceMI::driveEnumInstanceNames, CmpiInstanceMI::driveEnumInstances, CmpiInstanceMI::driveGetInstance,
    CmpiInstanceMI::driveCreateInstance, CmpiInstanceMI::driveSetInstance, CmpiInstanceMI::driveDeleteInstance,
    CmpiInstanceMI::driveExecQuery,
};
CMPIMethodMIFT methodFT = {200, 200, "methodtiny", CmpiBaseMI::driveBaseCleanup, CmpiMethodMI::driveInvokeMethod};
CMPIAssociationMIFT associationFT = {
    200, 200, "associationtiny", CmpiBaseMI::driveBaseCleanup,
    CmpiAssociationMI::driveAssociators, CmpiAssociationMI::driveAssociatorNames,
    CmpiAssociationMI::driveReferences, CmpiAssociationMI::driveReferenceNames,
};

CMPIInstanceMI instanceMI = {nullptr, &instanceFT};
CMPIMethodMI methodMI = {nullptr, &methodFT};
CMPIAssociationMI associationMI = {nullptr, &associationFT};

}  // namespace

CMPI_EXTERN_C CMPIInstanceMI* tiny_Create_InstanceMI(const CMPIBroker* broker, const CMPIContext* ctx,
                                                      CMPIStatus*) {
  instanceMI.hdl = ProviderFor(broker, ctx);
  return &instanceMI;
}

CMPI_EXTERN_C CMPIMethodMI* tiny_Create_MethodMI(const CMPIBroker* broker, const CMPIContext* ctx, CMPIStatus*) {
  methodMI.hdl = ProviderFor(broker, ctx);
  return &methodMI;
}

CMPI_EXTERN_C CMPIAssociationMI* tiny_Create_AssociationMI(const CMPIBroker* broker, const CMPIContext* ctx,
                                                            CMPIStatus* rc) {
  // The one entry point that reports through rc, so tests can read it.
  if (rc != nullptr) *rc = CMPIStatus{CMPI_RC_OK, nullptr};
  associationMI.hdl = ProviderFor(broker, ctx);
  return &associationMI;
}

// A provider that cannot start: its factory returns no record and says why.
CMPI_EXTERN_C CMPIInstanceMI* broken_Create_InstanceMI(const CMPIBroker* broker, const CMPIContext*,
                                                        CMPIStatus* rc) {
  if (rc != nullptr) {
    rc->rc = CMPI_RC_ERR_FAILED;
    rc->msg = broker->eft->newString(broker, "Provider cannot start", nullptr);
  }
  return nullptr;
}
