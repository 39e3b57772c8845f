// Fuzz target: any bytes as /etc/samba/smb.conf.
//
// The engine must read every input without a crash, a hang or a sanitizer
// report; its model and the share access layer must answer exactly as the
// reference reading does; and a rewrite of the unchanged model must give the
// input back, except that a last line without a line feed gets one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "conf/samba_conf_file.h"
#include "fuzz_host.h"
#include "reference_conf.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_host::Enter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzz_host::SetSmbConf(input);
  const reference_conf::Conf reference = reference_conf::Parse(input);
  fuzz_host::CheckEngineReads(reference);

  // A change that changes nothing rewrites the file from the model as read.
  SambaConfFile file;
  file.Init();
  std::string key = "comment";
  std::string value = "unchanged";
  const std::string firstName = reference.sections.front().name;
  if (file.ModifySection(firstName.c_str(), key, value, PropertyKeyValueMatched) != 0) {
    fuzz_host::Fail("the rewrite of an unchanged model failed");
  }
  const std::string expected = input.empty() || input.back() == '\n' ? input : input + "\n";
  if (fuzz_host::SmbConf() != expected || reference_conf::Join(reference.lines) != expected) {
    fuzz_host::Fail("the rewrite of an unchanged model changed the file");
  }
  fuzz_host::CheckNoTemporaryFiles();
  fuzz_host::DropRecordsNowAndThen();
  return 0;
}
