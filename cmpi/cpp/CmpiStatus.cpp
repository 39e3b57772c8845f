#include <cmpi++/CmpiStatus.h>

#include <cmpift.h>

CmpiStatus::CmpiStatus() : rc_(CMPI_RC_OK), hasMsg_(false) {}

CmpiStatus::CmpiStatus(CMPIrc rc) : rc_(rc), hasMsg_(false) {}

CmpiStatus::CmpiStatus(CMPIrc rc, const char* msg) : rc_(rc), hasMsg_(msg != nullptr), msg_(msg ? msg : "") {}

CmpiStatus::CmpiStatus(const CMPIStatus& status) : rc_(status.rc), hasMsg_(false)
{
    const char* text = nullptr;
    if (status.msg != nullptr && status.msg->ft != nullptr)
        text = status.msg->ft->getCharPtr(status.msg, nullptr);
    if (text != nullptr) {
        hasMsg_ = true;
        msg_ = text;
    }
}

CmpiStatus::~CmpiStatus() = default;
