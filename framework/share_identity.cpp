// Share identity and the properties of a share's CIM instance.
#include "framework/share_identity.h"

#include <optional>
#include <utility>

#include "conf/conf_text.h"
#include "conf/samba_lists.h"
#include "conf/samba_parameters.h"
#include "conf/trevix_log.h"
#include "framework/share_properties.h"
#include "shares/share_access.h"

namespace {

constexpr const char* kInstanceIDPrefix = "Samba:";
constexpr std::string::size_type kInstanceIDPrefixLength = 6;

// The CIM value of FileSharingProtocol for CIFS.
constexpr CMPISint32 kProtocolCIFS = 3;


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
    // Cut as SplitProperty cuts, without copies: one line per parameter of
    // every share of an enumeration passes here.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key = TrimmedView(std::string_view(line).substr(0, equals));
    const std::string_view value = TrimmedView(std::string_view(line).substr(equals + 1));
    const std::optional<ParameterRow> row = LookUpParameter(key);
    if (!row || !IsShareParameter(row->parameter)) continue;
    const char* property = PropertyOf(row->parameter);
    switch (InfoOf(row->parameter).type) {
      case ParameterType::String:
        share.setProperty(property, CmpiData(std::string(value).c_str()));
        hasPath = hasPath || row->parameter == SambaParameter::Path;
        break;
      case ParameterType::Boolean:
        if (const std::optional<bool> truth = ParseSambaBoolean(value)) {
          share.setProperty(property, CmpiBooleanData(*truth != row->inverted));
        }
        break;
      case ParameterType::List: {
        const std::vector<std::string> elements = SambaListElements(value);
        std::vector<const char*> texts;
        texts.reserve(elements.size());
        for (const std::string& element : elements) texts.push_back(element.c_str());
        share.setProperty(property, CmpiStringArrayData(texts.data(), static_cast<unsigned int>(texts.size())));
        break;
      }
      case ParameterType::Integer: {
        // Samba limits connections only above 0: a value below is no limit.
        const int number = SambaInteger(value);
        share.setProperty(property, CmpiData(static_cast<CMPIUint32>(number > 0 ? number : 0)));
        break;
      }
    }
  }
  if (!hasPath) share.setProperty("PathName", CmpiData(""));
  return 0;
}
