// The registry of one provider in a provider library: the provider object
// that the library's factory entry points share, and how many MI records
// the object manager holds for it.  Each provider library defines one as a
// global per provider.
//
// The entry points hold mutex() around "look up, create if missing,
// register", and CmpiBaseMI::driveBaseCleanup holds it around "release,
// delete when unused", so two threads never create two objects and an
// object is never deleted while another thread hands it out.
#ifndef CMPIPP_CMPIPROVIDERBASE_H
#define CMPIPP_CMPIPROVIDERBASE_H

#include <atomic>
#include <mutex>

class CmpiBaseMI;

class CmpiProviderBase {
public:
    CmpiProviderBase();
    // Deletes a provider object that the object manager never cleaned up.
    ~CmpiProviderBase();
    CmpiProviderBase(const CmpiProviderBase&) = delete;
    CmpiProviderBase& operator=(const CmpiProviderBase&) = delete;

    CmpiBaseMI* getBaseMI() const { return baseMI_.load(); }
    void setBaseMI(CmpiBaseMI* mi) { baseMI_.store(mi); }

    // The number of MI records handed out for the provider object.
    void incUseCount() { ++useCount_; }
    void decUseCount();
    int getUseCount() const { return useCount_.load(); }

    std::mutex& mutex() { return mutex_; }

private:
    std::atomic<CmpiBaseMI*> baseMI_;
    std::atomic<int> useCount_;
    std::mutex mutex_;
};

#endif
