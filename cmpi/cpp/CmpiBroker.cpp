#include <cmpi++/CmpiBroker.h>

#include <cmpi++/CmpiContext.h>
#include <cmpi++/CmpiInstance.h>

#include "BrokerCall.h"

namespace {

const CMPIBrokerFT& servicesOf(const CMPIBroker* broker, const char* what)
{
    requireObject(broker, what);
    requireObject(broker->bft, what);
    return *broker->bft;
}

}  // namespace

CmpiContext CmpiBroker::prepareAttachThread(const CmpiContext& context) const
{
    const CMPIBrokerFT& services = servicesOf(enc_, "CmpiBroker::prepareAttachThread");
    CMPIContext* threadContext = services.prepareAttachThread(enc_, context.getEnc());
    requireObject(threadContext, "CmpiBroker::prepareAttachThread");
    return CmpiContext(threadContext);
}

void CmpiBroker::attachThread(const CmpiContext& threadContext) const
{
    const CMPIBrokerFT& services = servicesOf(enc_, "CmpiBroker::attachThread");
    throwIfFailed(services.attachThread(enc_, threadContext.getEnc()), "CmpiBroker::attachThread");
}

void CmpiBroker::detachThread(const CmpiContext& threadContext) const
{
    const CMPIBrokerFT& services = servicesOf(enc_, "CmpiBroker::detachThread");
    throwIfFailed(services.detachThread(enc_, threadContext.getEnc()), "CmpiBroker::detachThread");
}

void CmpiBroker::deliverIndication(const CmpiContext& context, const char* nameSpace,
                                   const CmpiInstance& indication) const
{
    const CMPIBrokerFT& services = servicesOf(enc_, "CmpiBroker::deliverIndication");
    requireObject(indication.getEnc(), "CmpiBroker::deliverIndication");
    throwIfFailed(services.deliverIndication(enc_, context.getEnc(), nameSpace, indication.getEnc()),
                  "CmpiBroker::deliverIndication");
}

CMPIGcStat* CmpiBroker::mark() const
{
    if (enc_ == nullptr || enc_->mft == nullptr || enc_->mft->mark == nullptr)
        return nullptr;
    return enc_->mft->mark(enc_, nullptr);
}

void CmpiBroker::releaseSince(CMPIGcStat* mark) const
{
    if (mark == nullptr || enc_ == nullptr || enc_->mft == nullptr || enc_->mft->release == nullptr)
        return;
    enc_->mft->release(enc_, mark);
}
