// The headless screen's input: the scripted user when SFX_SCRIPT names a
// script, else nobody, and a run that waits for input cannot go on.
#include <cstdio>
#include <cstdlib>

#include "platform/user/queue.h"
#include "platform/user/script.h"
#include "platform/user/trace.h"

namespace {

bool NobodyAtTheKeyboard(bool wait) {
    if (!wait) return false;
    std::fprintf(stderr,
                 "The program waits for input, but the screen is headless and no script was given: "
                 "a headless run needs SFX_SCRIPT=FILE with the user's actions.\n");
    if (TraceEnabled()) TraceLine("error " + TraceQuote("headless run without SFX_SCRIPT waits for input"));
    std::exit(2);
}

}  // namespace

InputSource DefaultInputSource() {
    const char* script = std::getenv("SFX_SCRIPT");
    if (script != nullptr && script[0] != '\0' && ScriptOpen(script)) return ScriptInput;
    return NobodyAtTheKeyboard;
}
