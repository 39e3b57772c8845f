// Share identity and the properties of a share's CIM instance.
#include "framework/share_identity.h"

#include <utility>

#include "conf/conf_text.h"
#include "conf/trevix_log.h"
#include "shares/share_access.h"

namespace {

constexpr const char* kInstanceIDPrefix = "Samba:";
constexpr std::string::size_type kInstanceIDPrefixLength = 6;

// The CIM value of FileSharingProtocol for CIFS.
constexpr CMPISint32 kProtocolCIFS = 3;

// smb.conf's boolean words: yes, true, 1 and on (any letter case) are true;
// every other word, no, false, 0 and off among them, is false.
bool IsSambaTrueWord(const std::string& word) {
  for (const char* yes : {"yes", "true", "1", "on"}) {
    if (EqualsIgnoringAsciiCase(word, yes)) return true;
  }
  return false;
}

// The properties every share instance starts with, in this order.
void SetShareIdentity(CmpiInstance& instance, const char* shareName) {
  instance.setProperty("InstanceID", CmpiData(MakeSambaInstanceID(shareName).c_str()));
  instance.setProperty("FileSharingProtocol", CmpiData(kProtocolCIFS));
  instance.setProperty("ElementName", CmpiData(shareName));
}

}  // namespace

std::string MakeSambaInstanceID(std::string shareName) { return kInstanceIDPrefix + shareName; }

std::string RemoveSambaInstanceIDPrefix(const std::string& instanceID) {
  if (instanceID.size() <= kInstanceIDPrefixLength) return std::string();
  return instanceID.substr(kInstanceIDPrefixLength);
}

CmpiInstance MakeSambaFileShareInstance(const char* shareName, const CmpiObjectPath& path) {
  trevix_log::Trace("Comimg to MakeSambaFileShareInstance .............");
  if (CLIIsValidSambaShare(shareName) != 0) {
    trevix_log::Error("Samba share %s does not exist", shareName);
    throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "Samba share does not exist ");
  }
  CmpiInstance instance(path);
  SetShareIdentity(instance, shareName);
  CLIGetSambaShareInfo(ShareParameterDisplayHandler, shareName, &instance);
  return instance;
}

void FillSambaFileShareInstance(CmpiInstance& instance, const char* shareName,
                                std::vector<std::string> lines) {
  SetShareIdentity(instance, shareName);
  ShareParameterDisplayHandler(shareName, std::move(lines), &instance);
}

int ShareParameterDisplayHandler(const char* /*shareName*/, std::vector<std::string> lines,
                                 void* instance) {
  trevix_log::Trace("Comimg to ShareParameterDisplayHandler .............");
  trevix_log::Trace("size of paramInfo is %d", static_cast<int>(lines.size()));
  CmpiInstance& share = *static_cast<CmpiInstance*>(instance);
  bool hasPath = false;
  for (const std::string& line : lines) {
    std::vector<std::string> keyAndValue = SplitProperty(line);
    if (keyAndValue.size() != 2) continue;  // no "=" in the line
    const std::string& key = keyAndValue[0];
    const std::string& value = keyAndValue[1];
    trevix_log::Trace("property name is %s", key.c_str());
    trevix_log::Trace("property value is %s", value.c_str());
    if (key == "comment") {
      share.setProperty("Comment", CmpiData(value.c_str()));
    } else if (key == "path") {
      share.setProperty("PathName", CmpiData(value.c_str()));
      hasPath = true;
    } else if (key == "read only") {
      share.setProperty("ReadOnly", CmpiBooleanData(IsSambaTrueWord(value)));
    } else if (key == "inherit acls") {
      share.setProperty("InheritACLs", CmpiBooleanData(IsSambaTrueWord(value)));
    }
  }
  if (!hasPath) share.setProperty("PathName", CmpiData(""));
  return 0;
}
