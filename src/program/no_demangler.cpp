// The demangler of the C++ run time the program images carry
// (-static-libstdc++). It serves one thing there: the type name in the
// message of an uncaught exception ("terminate called after throwing an
// instance of ..."), which the program, built without exceptions, only sees
// on an internal error; and it is a tenth of the image. This one declines,
// and the message names the type in its mangled form (St9bad_alloc).
#include <cstddef>

extern "C" char* __cxa_demangle(const char*, char*, size_t*, int* status) {
    if (status != nullptr) *status = -2;  // not a name it demangles
    return nullptr;
}
