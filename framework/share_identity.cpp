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

// A line "name = value" of the share layer: the name, and the value as
// Samba takes it, which may begin or end with blanks (Samba's registry keeps
// them). Nothing for a line without "=".
std::optional<std::pair<std::string, std::string>> SplitShareLine(const std::string& line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return std::nullopt;
  std::string name = line.substr(0, equals);
  trim(name);
  const size_t value = equals + 1 < line.size() && line[equals + 1] == ' ' ? equals + 2 : equals + 1;
  return std::pair{std::move(name), line.substr(value)};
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
    const auto keyAndValue = SplitShareLine(line);
    if (!keyAndValue) continue;
    const auto& [key, value] = *keyAndValue;
    trevix_log::Trace("property name is %s", key.c_str());
    trevix_log::Trace("property value is %s", value.c_str());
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
