#include <cmpi++/CmpiString.h>

const char* CmpiString::charPtr() const
{
    if (enc_ == nullptr || enc_->ft == nullptr)
        return nullptr;
    return enc_->ft->getCharPtr(enc_, nullptr);
}
