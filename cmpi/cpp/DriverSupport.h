// What every driver does around a provider operation: find the provider
// object in the MI record, refresh the process-wide broker from it, run the
// operation, and turn whatever it returns or throws into a CMPIStatus.
// Nothing a provider throws leaves a driver.
#ifndef CMPIPP_DRIVERSUPPORT_H
#define CMPIPP_DRIVERSUPPORT_H

#include <exception>
#include <string>

#include <cmpi++/CmpiBaseMI.h>
#include <cmpi++/CmpiStatus.h>

#include "ProcessBroker.h"

// A status for the object manager; the message, if any, is a CMPIString
// made by broker (dropped when there is no broker to make it).
CMPIPP_INTERNAL CMPIStatus makeCMPIStatus(const CMPIBroker* broker, CMPIrc rc, const char* msg);

// The broker that makes the status messages of the object in hdl.
CMPIPP_INTERNAL const CMPIBroker* brokerOfRecord(const void* hdl);

// Runs operation() -> CmpiStatus and converts its outcome.
template <typename Operation>
CMPIStatus runGuarded(const CMPIBroker* broker, Operation&& operation) noexcept
{
    try {
        CmpiStatus status = operation();
        return makeCMPIStatus(broker, status.rc(), status.msg());
    } catch (const CmpiStatus& status) {
        return makeCMPIStatus(broker, status.rc(), status.msg());
    } catch (const std::exception& error) {
        return makeCMPIStatus(broker, CMPI_RC_ERR_FAILED, error.what());
    } catch (...) {
        return makeCMPIStatus(broker, CMPI_RC_ERR_FAILED, "the provider threw an exception that is not a CmpiStatus");
    }
}

// The provider object of an MI record, as the interface the driver needs;
// throws CMPI_RC_ERR_FAILED when the record holds none or the object does
// not implement that interface (kind names it in the message).
template <typename Interface>
Interface& providerOfRecord(void* hdl, const char* kind)
{
    CmpiBaseMI* base = static_cast<CmpiBaseMI*>(hdl);
    if (base == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the MI record holds no provider object");
    Interface* provider = dynamic_cast<Interface*>(base);
    if (provider == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_FAILED,
                         (std::string("the provider object does not serve ") + kind + " operations").c_str());
    return *provider;
}

// A whole driver: runs call(provider) on the record's provider object.
template <typename Interface, typename Call>
CMPIStatus drive(void* hdl, const char* kind, Call&& call) noexcept
{
    const CMPIBroker* broker = brokerOfRecord(hdl);
    setProcessBroker(broker);
    return runGuarded(broker, [&]() { return call(providerOfRecord<Interface>(hdl, kind)); });
}

#endif
