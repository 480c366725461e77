// SDL talks to the X server from the windows it knows; when the layer
// destroys a native window while the desktop still has requests about it
// in flight (a raise, a focus, a state change), the server answers with an
// error that Xlib's default handler turns into exit(1).
#include "platform/display/window/x11_errors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

namespace {

int PassOver(Display*, XErrorEvent* error) {
    if (error->error_code != BadWindow && error->error_code != BadDrawable) {
        std::fprintf(stderr, "X error %d (request %d) passed over\n", error->error_code, error->request_code);
    }
    return 0;
}

}  // namespace

void PassOverX11Errors() {
    // SDL has loaded libX11 by now; nothing is loaded here.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
    if (setHandler != nullptr) setHandler(PassOver);
    dlclose(x11);
}
