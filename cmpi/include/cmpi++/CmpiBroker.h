// The object manager's broker, as handed to a provider's factory entry point,
// with the services a provider that runs threads of its own and delivers
// indications needs.
#ifndef CMPIPP_CMPIBROKER_H
#define CMPIPP_CMPIBROKER_H

#include <cmpift.h>

class CmpiContext;
class CmpiInstance;

class CmpiBroker {
public:
    CmpiBroker(const CMPIBroker* broker) : enc_(broker) {}
    const CMPIBroker* getEnc() const { return enc_; }

    // A context for another thread, made from the context of the calling
    // request; the thread passes it to attachThread and detachThread, and
    // detachThread releases it.  Throws when the broker makes none.
    CmpiContext prepareAttachThread(const CmpiContext& context) const;
    void attachThread(const CmpiContext& threadContext) const;
    void detachThread(const CmpiContext& threadContext) const;

    // Hands an indication to the object manager, which matches it against
    // the active filters of nameSpace.  Throws the broker's refusal.
    void deliverIndication(const CmpiContext& context, const char* nameSpace, const CmpiInstance& indication) const;

    // Marks the objects made from now on; releaseSince frees every one of
    // them made by this thread since the mark.  A broker without the memory
    // services gives nullptr, and releasing nullptr does nothing.
    CMPIGcStat* mark() const;
    void releaseSince(CMPIGcStat* mark) const;

private:
    const CMPIBroker* enc_;
};

#endif
