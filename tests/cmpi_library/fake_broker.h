// A small in-memory object manager for testing the class library: it makes
// strings, object paths, instances, args and date-times, keeps the items a
// result receives, and frees everything it made at the end of a request,
// as a real object manager does.
#ifndef CMPI_TESTS_FAKE_BROKER_H
#define CMPI_TESTS_FAKE_BROKER_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cmpift.h>

class FakeBroker {
public:
    // brokerVersion is what the broker reports (0 is legal: some do).
    explicit FakeBroker(int brokerVersion = 0);
    ~FakeBroker();
    FakeBroker(const FakeBroker&) = delete;
    FakeBroker& operator=(const FakeBroker&) = delete;

    const CMPIBroker* broker() const { return &broker_; }

    // Objects made since the last endRequest().
    size_t objectCount() const { return objects_.size(); }
    // Frees every object made during the request.
    void endRequest();

    // A context holding the given string entries.
    CMPIContext* newContext(const std::vector<std::pair<std::string, std::string>>& entries);
    // A result that records what it receives.
    CMPIResult* newResult();

    struct Received {
        std::vector<CMPIData> items;  // returnData / returnInstance / returnObjectPath, in order
        int doneCount = 0;
    };
    static const Received& received(const CMPIResult* result);
    static std::string text(const CMPIString* string);

    struct Object {
        virtual ~Object() = default;
    };
    template <typename T>
    T* adopt(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        objects_.push_back(std::move(object));
        return raw;
    }

private:
    CMPIBroker broker_;
    CMPIBrokerFT brokerFT_;
    std::vector<std::unique_ptr<Object>> objects_;
};

#endif
