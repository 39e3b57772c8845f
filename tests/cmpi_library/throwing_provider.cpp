// A provider in a library of its own, built with hidden symbols and loaded
// with RTLD_LOCAL as an object manager loads plug-ins: its operation throws
// a CmpiStatus that the drivers in the class library must catch by type.
#include <cmpi++/Cmpi.h>

namespace {

class ThrowingProvider : public CmpiInstanceMI {
public:
    explicit ThrowingProvider(const CMPIBroker* broker)
        : CmpiBaseMI(CmpiBroker(broker), CmpiContext(nullptr)),
          CmpiInstanceMI(CmpiBroker(broker), CmpiContext(nullptr))
    {
    }
    CmpiStatus enumInstanceNames(const CmpiContext&, CmpiResult&, const CmpiObjectPath&) override
    {
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "thrown in a provider library");
    }
};

CMPIInstanceMI record;

}  // namespace

CMPI_EXTERN_C CMPIInstanceMI* makeThrowingProvider(const CMPIBroker* broker)
{
    record.hdl = static_cast<CmpiBaseMI*>(new ThrowingProvider(broker));
    record.ft = nullptr;
    return &record;
}
