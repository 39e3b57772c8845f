// An account-management library that lacks the function the gate looks up.
extern "C" int zebGetEffectivePriv(char*, int, unsigned*) { return 0; }
