// A fake object manager whose broker the class library knows as its
// process-wide broker, the way a provider object's construction makes it.
#ifndef CMPI_TESTS_BROKER_FIXTURE_H
#define CMPI_TESTS_BROKER_FIXTURE_H

#include <gtest/gtest.h>

#include <cmpi++/Cmpi.h>

#include "fake_broker.h"

// The smallest provider object: constructing it hands its broker to the library.
class BrokerAnchor : public CmpiBaseMI {
public:
    explicit BrokerAnchor(const CMPIBroker* broker) : CmpiBaseMI(CmpiBroker(broker), CmpiContext(nullptr)) {}
};

class BrokerFixture : public ::testing::Test {
protected:
    BrokerFixture() : anchor_(fake_.broker()) {}
    ~BrokerFixture() override { fake_.endRequest(); }

    FakeBroker fake_;

private:
    BrokerAnchor anchor_;
};

// Runs `expression`, which must throw CmpiStatus, and gives the status.
template <typename Expression>
CmpiStatus thrownStatus(Expression&& expression)
{
    try {
        expression();
    } catch (const CmpiStatus& status) {
        return status;
    }
    ADD_FAILURE() << "no CmpiStatus was thrown";
    return CmpiStatus(CMPI_RC_OK);
}

#endif
