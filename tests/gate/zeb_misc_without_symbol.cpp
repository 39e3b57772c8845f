// A shared library at the account library's path that lacks its function
// (it offers one of a similar name instead).
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int zebGetEffectivePrivForUser(char*, int,
                                                                                 uint32_t* privilegeWord) {
  *privilegeWord = 0x10;
  return 0;
}
