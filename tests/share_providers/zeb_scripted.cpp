// An account-management library whose answer a test scripts:
// /etc/zeb_scripted/answer holds "<result> <word>", or "<result> -" to leave
// the privilege word untouched. Every call appends "<principal>|<reserved>"
// to /etc/zeb_scripted/calls.
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int zebGetEffectivePrivForWS(char* principal, int reserved, uint32_t* privilegeWord) {
  std::ofstream("/etc/zeb_scripted/calls", std::ios::app)
      << (principal != nullptr ? principal : "(null)") << "|" << reserved << "\n";
  std::ifstream answer("/etc/zeb_scripted/answer");
  int result = -1;
  std::string word;
  if (!(answer >> result >> word)) return -1;
  if (word != "-") *privilegeWord = static_cast<uint32_t>(std::stoul(word, nullptr, 0));
  return result;
}
