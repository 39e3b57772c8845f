#include "providers/service/service_instance.h"

#include <time.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "conf/conf_text.h"
#include "conf/host_paths.h"
#include "conf/samba_parameters.h"
#include "conf/trevix_log.h"
#include "framework/path_text.h"
#include "providers/service/host_probes.h"
#include "shares/share_access.h"

namespace {

constexpr const char* kDescription =
    "The samba service provides the file and print services to SMB clients, such as Windows "
    "95/98, Windows NT, Windows for Workgroups or LanManager. It also provides NetBIOS "
    "nameservice and browsing support.";
constexpr const char* kCaption = "A Windows SMB/CIFS fileserver for UNIX";
constexpr const char* kElementName = "Samba - SMB/CIFS file and print server";

// Every install date lies this many microseconds after its whole second.
constexpr CMPIUint64 kInstallDateMicroseconds = 164592;

void SetInstallTime(CmpiInstance& instance, time_t seconds) {
  if (seconds < 0) return;  // before the epoch: no binary CIM date-time for it
  CMPIUint64 microseconds = static_cast<CMPIUint64>(seconds) * 1000000 + kInstallDateMicroseconds;
  instance.setProperty("InstallDate", CmpiData(CmpiDateTime(microseconds, false)));
}

// Parses rpm's install date ("Mon Aug  9 14:58:08 2010") as local time and
// sets InstallDate; leaves it unset when the text does not parse.
void SetInstallDateFromText(CmpiInstance& instance, const std::string& dateText) {
  struct tm parsed;
  std::memset(&parsed, 0, sizeof parsed);
  if (strptime(dateText.c_str(), "%a %b %d %H:%M:%S %Y", &parsed) == nullptr) {
    trevix_log::Error("%s", "strptime failed\n");
    return;
  }
  parsed.tm_isdst = -1;  // let mktime decide whether daylight saving applies
  time_t seconds = mktime(&parsed);
  trevix_log::Trace("TIME EPOCH IS %ld", static_cast<long>(seconds));
  SetInstallTime(instance, seconds);
}

// InstallDate from the package manager that knows Samba: rpm's install date
// text, or the time dpkg last changed Samba's file list.
void SetInstallDate(CmpiInstance& instance, const quendor::SambaPackage& package) {
  if (package.source == quendor::SambaPackage::Source::kDpkg) {
    if (std::optional<time_t> installed = quendor::DpkgInstallTime(package)) {
      trevix_log::Trace("TIME EPOCH IS %ld", static_cast<long>(*installed));
      SetInstallTime(instance, *installed);
    }
    return;
  }
  SetInstallDateFromText(instance, quendor::InstallDateOfPackage(package.name));
}

}  // namespace

int GlobalParameterDisplayHandler(const char* /*shareName*/, std::vector<std::string> properties,
                                  void* userData) {
  trevix_log::Trace("%s", "Comimg to VLX_SambaFileExportService::GlobalParameterDisplayHandler");
  CmpiInstance& instance = *static_cast<CmpiInstance*>(userData);
  for (const std::string& line : properties) {
    trevix_log::Trace("property is %s", line.c_str());
    std::vector<std::string> keyValue = SplitProperty(line);
    if (keyValue.size() != 2) continue;  // no "=": not a parameter
    const std::string& value = keyValue[1];
    const std::optional<ParameterRow> row = LookUpParameter(keyValue[0]);
    if (!row) continue;
    switch (row->parameter) {
      case SambaParameter::DceFunnelDirectory:
        trevix_log::Trace("%s", "IsDomain is set to be true");
        instance.setProperty("IsDomain", CmpiBooleanData(true));
        break;
      case SambaParameter::Workgroup:
        trevix_log::Trace("%s", "Workgroup is set to be true");
        instance.setProperty("WorkgroupName", CmpiData(value.c_str()));
        break;
      case SambaParameter::NetbiosName:
        // Samba takes the name as written, in capitals; "%h" stays "%H".
        trevix_log::Trace("%s", "NetBiosName is set to value");
        instance.setProperty("NetBiosName", CmpiData(value.c_str()));
        break;
      case SambaParameter::LdapSuffix:
        trevix_log::Trace("%s", "LDAPSuffixString is set to value");
        instance.setProperty("LDAPSuffix", CmpiData(value.c_str()));
        break;
      default:
        break;
    }
  }
  return 0;
}

namespace quendor {

CmpiObjectPath MakeSambaServicePath(const char* nameSpace) {
  CmpiObjectPath path(nameSpace, kServiceClassName);
  path.setKey("SystemCreationClassName", CmpiData(kSystemClassName));
  path.setKey("SystemName", CmpiData(kSystemClassName));
  path.setKey("CreationClassName", CmpiData(kServiceClassName));
  path.setKey("Name", CmpiData(kServiceName));
  return path;
}

bool IsSambaServicePath(const CmpiObjectPath& path) {
  const auto keyIs = [&path](const char* name, const char* value, bool ignoringCase) {
    const std::optional<std::string> text = StringKeyOf(path, name);
    if (!text) return false;
    return ignoringCase ? EqualsIgnoringAsciiCase(*text, value) : *text == value;
  };
  return keyIs("SystemCreationClassName", kSystemClassName, true) &&
         keyIs("SystemName", kSystemClassName, false) &&
         keyIs("CreationClassName", kServiceClassName, true) &&
         keyIs("Name", kServiceName, false);
}

CmpiInstance MakeSambaServiceInstance(CmpiObjectPath path) {
  trevix_log::Trace("%s", "coming to VLX_SambaFileExportService::MakeSambaServiceInstance .......");
  std::vector<std::string> globalLines;
  // The section lookup ignores letter case: [global], [Global], [GLOBAL].
  CLIGetSambaShareInfo(
      [](const char*, std::vector<std::string> lines, void* kept) {
        *static_cast<std::vector<std::string>*>(kept) = std::move(lines);
        return 0;
      },
      "Global", &globalLines);
  return MakeSambaServiceInstance(std::move(path), std::move(globalLines));
}

CmpiInstance MakeSambaServiceInstance(CmpiObjectPath path, std::vector<std::string> globalLines) {
  CmpiInstance instance(path);
  instance.setProperty("SystemCreationClassName", CmpiData(kSystemClassName));
  instance.setProperty("SystemName", CmpiData(kSystemClassName));
  instance.setProperty("CreationClassName", CmpiData(kServiceClassName));
  instance.setProperty("Name", CmpiData(kServiceName));

  GlobalParameterDisplayHandler("Global", std::move(globalLines), &instance);

  instance.setProperty("DomainSID", CmpiData(getLocalSID().c_str()));
  // The package is asked for once; its install date comes from that answer.
  const SambaPackage samba = FindSambaPackage();
  instance.setProperty("InstalledRPM", CmpiData(samba.name.c_str()));

  bool started = _pidFileValid(host_paths::kSmbdPidFile);
  if (started) {
    trevix_log::Trace("%s", "stat on /var/run/samba/smbd.pid is successfull");
  }
  instance.setProperty("Started", CmpiBooleanData(started));

  instance.setProperty("Description", CmpiData(kDescription));
  instance.setProperty("Caption", CmpiData(kCaption));
  instance.setProperty("ElementName", CmpiData(kElementName));

  SetInstallDate(instance, samba);
  return instance;
}

}  // namespace quendor
