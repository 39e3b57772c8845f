#include "zeb_misc.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "privilege_policy.h"

namespace {

// Reads one policy line into principal and word; false for blank and comment
// lines and for lines that do not parse.
bool ParsePolicyLine(const std::string& line, std::string& principal, uint32_t& word) {
  std::istringstream fields(line);
  std::string name, wordText;
  if (!(fields >> name >> wordText) || name[0] == '#') return false;
  if (name == "\"\"") name.clear();
  char* end = nullptr;
  unsigned long value = std::strtoul(wordText.c_str(), &end, 0);
  if (end == wordText.c_str() || *end != '\0' || value > UINT32_MAX) return false;
  principal = name;
  word = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

extern "C" int zebGetEffectivePrivForWS(char* principal, int /*reserved*/, uint32_t* privilegeWord) {
  if (principal == nullptr || privilegeWord == nullptr) return -1;
  std::ifstream policy(zeb_misc::kPolicyFile);
  if (!policy) return -1;
  const std::string wanted(principal);
  std::string line, name;
  uint32_t word = 0;
  while (std::getline(policy, line)) {
    if (ParsePolicyLine(line, name, word) && name == wanted) {
      *privilegeWord = word;
      return 0;
    }
  }
  *privilegeWord = 0;
  return 0;
}
