// The window manager's lines of the event trace: windows shown, controls
// created, destroyed and given a new text.
#include <string>

#include "platform/kernel/trace.h"
#include "platform/user/window.h"

namespace {

std::string Decimal(int value) { return std::to_string(value); }

}  // namespace

void TraceWindowShown(const Window* w) {
    if (TraceEnabled()) TraceLine("window " + TraceQuote(w->text));
}

void TraceChildCreated(const Window* w) {
    if (TraceEnabled()) TraceLine("create " + Decimal(w->id) + " " + w->windowClass->name + " " + TraceQuote(w->text));
}

void TraceChildDestroyed(const Window* w) {
    if (TraceEnabled()) TraceLine("destroy " + Decimal(w->id));
}

void TraceChildText(const Window* w, LPCSTR text) {
    if (TraceEnabled()) TraceLine("settext " + Decimal(w->id) + " " + TraceQuote(text != nullptr ? text : ""));
}
