// An account-management library for the gate tests whose answer the test
// writes into /etc/zeb_scripted: "<result> <privilege word>", or
// "<result> -" for an answer that leaves the word alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int zebGetEffectivePrivForWS(char*, int,
                                                                               uint32_t* privilegeWord) {
  int result = -1;
  char word[32] = "";
  FILE* script = std::fopen("/etc/zeb_scripted", "r");
  if (script == nullptr) return -1;
  const int read = std::fscanf(script, "%d %31s", &result, word);
  std::fclose(script);
  if (read != 2) return -1;
  if (std::strcmp(word, "-") != 0) *privilegeWord = static_cast<uint32_t>(std::strtoul(word, nullptr, 0));
  return result;
}
