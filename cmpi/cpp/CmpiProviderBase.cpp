#include <cmpi++/CmpiProviderBase.h>

#include <cmpi++/CmpiBaseMI.h>

CmpiProviderBase::CmpiProviderBase() : baseMI_(nullptr), useCount_(0) {}

CmpiProviderBase::~CmpiProviderBase()
{
    delete baseMI_.exchange(nullptr);
}

void CmpiProviderBase::decUseCount()
{
    int count = useCount_.load();
    while (count > 0 && !useCount_.compare_exchange_weak(count, count - 1)) {
    }
}
