// The scripted user of a headless run.
#include "platform/user/script.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/trace.h"
#include "platform/user/input.h"
#include "platform/user/layer.h"
#include "platform/user/window.h"

namespace {

// Plays a script file as the user of the program. ScriptOpen parses the lines into a list of
// actions, and ScriptInput, asked for input, hands the action at `next` to Deliver, which picks a
// function by its verb. Clicks and keys go through the calls of input.h, so they are queued and
// take the same path as a real user's. The Outcome returned tells ScriptInput whether to retry
// later, go back to the program or carry on with the next action. A script that cannot continue
// while the program waits ends the process through Fail.
struct Action {
    int line = 0;
    std::string source;  // the line as written, trimmed
    std::string verb;
    std::string argument;  // after the verb: "ID [TEXT]", a key name, ...
};

std::vector<Action> actions;
size_t next = 0;
int phase = 0;  // steps of a "text" action already done
std::string scriptPath;

std::string Trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// Exits with status 3 and never returns, so callers need no error path after it.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), why.c_str());
    if (TraceEnabled()) TraceLine("error " + TraceQuoteUtf8(why));
    std::exit(3);
}

void ReportUnusedLines() {
    if (!TraceEnabled()) return;
    // A text action in its second step was already traced as delivered, so it is skipped: with
    // `next` 4 and `phase` 1 the report starts at index 5.
    for (size_t i = next + (phase > 0 ? 1 : 0); i < actions.size(); i++) {
        TraceLine("error " +
                  TraceQuoteUtf8("unused script line " + std::to_string(actions[i].line) + ": " + actions[i].source));
    }
}

// "ID [TEXT]": the id and the text, which may be written between double
// quotes to keep blanks at its ends.
bool SplitIdAndText(const std::string& argument, int* id, std::string* text, bool* hasText) {
    size_t blank = argument.find_first_of(" \t");
    std::string idText = argument.substr(0, blank);
    char* end = nullptr;
    long value = std::strtol(idText.c_str(), &end, 10);
    // The whole word must be a number: for "12a" strtol stops at the "a" and the line is rejected.
    if (idText.empty() || *end != '\0') return false;
    *id = static_cast<int>(value);
    *text = blank == std::string::npos ? "" : Trim(argument.substr(blank));
    *hasText = !text->empty();
    // Stripped after `hasText` is set, so a text of "" asks for a control whose text is empty,
    // while no text at all matches on the id alone. The size test keeps a lone quote mark from
    // counting as both ends.
    if (text->size() >= 2 && text->front() == '"' && text->back() == '"') *text = text->substr(1, text->size() - 2);
    return true;
}

std::string WindowTextUtf8(HWND hwnd) {
    char buffer[1024];
    GetWindowText(hwnd, buffer, sizeof buffer);
    return AnsiToUtf8(buffer);
}

std::string WithoutPrefixes(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); i++) {
        // The character after "&" is copied unseen, so "&&" leaves one "&": "Save && E&xit"
        // becomes "Save & Exit". An "&" at the very end stays.
        if (text[i] == '&' && i + 1 < text.size()) i++;
        plain += text[i];
    }
    return plain;
}

// A visible, enabled control with that id (and text: as shown, or as
// written with its "&" prefixes) inside the window.
HWND FindControlIn(HWND parent, int id, const std::string& text, bool hasText) {
    Window* w = FindWindowEntry(parent);
    if (w == nullptr) return 0;
    // A copy, because reading a window's text can run window procedures that change the list; each
    // handle is looked up again for the same reason.
    std::vector<HWND> children = w->children;
    for (HWND h : children) {
        Window* child = FindWindowEntry(h);
        if (child == nullptr || !IsReallyVisible(child) || !IsReallyEnabled(child)) continue;
        if (child->id == id) {
            std::string shown = WindowTextUtf8(h);
            if (!hasText || shown == text || WithoutPrefixes(shown) == text) return h;
        }
        // A control with the right id but another text does not end the search: its own children
        // and then its later siblings are still tried.
        HWND inner = FindControlIn(h, id, text, hasText);
        if (inner != 0) return inner;
    }
    return 0;
}

// The id and text an action names, read once for all its tries: the
// program asks for input after every file it extracts.
struct ControlName {
    bool read = false;
    std::string argument;
    bool valid = false;
    int id = 0;
    std::string text;
    bool hasText = false;
};

// Holds one entry, so the reference shows another name after a call with a different argument.
const ControlName& NameOf(const std::string& argument) {
    static ControlName name;
    if (!name.read || name.argument != argument) {
        name.read = true;
        name.argument = argument;
        name.valid = SplitIdAndText(argument, &name.id, &name.text, &name.hasText);
    }
    return name;
}

// Searches the active window, or with `anyWindow` every visible top-level window. A malformed id
// gives 0, just as an absent control does.
HWND FindControl(const std::string& argument, bool anyWindow) {
    const ControlName& name = NameOf(argument);
    if (!name.valid) return 0;
    const int id = name.id;
    const std::string text = name.text;  // a copy: finding sends messages
    const bool hasText = name.hasText;
    if (!anyWindow) return FindControlIn(GetActiveWindow(), id, text, hasText);
    const auto& order = TopLevelOrder();
    // The order runs bottom first, so it is walked backwards to find the topmost match.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* top = FindWindowEntry(*it);
        if (top == nullptr || !IsReallyVisible(top)) continue;
        HWND found = FindControlIn(*it, id, text, hasText);
        if (found != 0) return found;
    }
    return 0;
}

// The events carry only screen coordinates: the window hit there when the program takes them gets
// the click, which need not be `hwnd` if something covers its centre.
void ClickCentre(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    int16_t x = static_cast<int16_t>((r.left + r.right) / 2);
    int16_t y = static_cast<int16_t>((r.top + r.bottom) / 2);
    InputMouseMove(x, y);
    InputMouseButton(x, y, true);
    InputMouseButton(x, y, false);
}

void PressKey(WORD key) {
    InputKey(key, true);
    InputKey(key, false);
}

// Missing delivers nothing and leaves the action to be tried again; Queued means the program must
// now take events; Done finished without queueing any.
enum class Outcome { Missing, Queued, Done };

void TraceDelivery(const Action& a) {
    if (TraceEnabled()) TraceLine("script " + std::to_string(a.line) + " " + a.source);
}

Outcome Click(const Action& a) {
    HWND target = FindControl(a.argument, false);
    if (target == 0) return Outcome::Missing;
    TraceDelivery(a);
    ClickCentre(target);
    return Outcome::Queued;
}

// Click into the edit; once that is handled, select everything and type.
Outcome Type(const Action& a) {
    size_t blank = a.argument.find_first_of(" \t");
    std::string idText = a.argument.substr(0, blank);
    HWND target = FindControl(idText, false);
    if (target == 0) return Outcome::Missing;
    // The first call only clicks and returns, so that the program can handle the click before
    // anything is typed. The second call looks the control up again, since handling the click may
    // have changed the windows.
    if (phase == 0) {
        TraceDelivery(a);
        ClickCentre(target);
        phase = 1;
        return Outcome::Queued;
    }
    std::string text = blank == std::string::npos ? "" : Trim(a.argument.substr(blank));
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    std::string ansi;
    if (!Utf8ToAnsi(text, &ansi))
        Fail("line " + std::to_string(a.line) + ": the text has characters outside Windows-1252");
    // Selects from 0 to 65535, so the typed characters replace the old text. With nothing to type,
    // Delete clears the selection instead.
    SendMessage(target, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    if (ansi.empty()) PressKey(VK_DELETE);
    for (char c : ansi) InputChar(static_cast<BYTE>(c));
    phase = 0;
    return Outcome::Queued;
}

Outcome Key(const Action& a) {
    if (GetFocus() == 0 && GetActiveWindow() == 0) return Outcome::Missing;
    const std::string& name = a.argument;
    WORD key = 0;
    if (name == "Return") key = VK_RETURN;
    else if (name == "Escape") key = VK_ESCAPE;
    else if (name == "Tab") key = VK_TAB;
    else if (name == "Space") key = VK_SPACE;
    else if (name != "Alt+F4") Fail("line " + std::to_string(a.line) + ": unknown key " + name);
    TraceDelivery(a);
    // `key` is still 0 only for Alt+F4, where Alt must be held around F4 to make it a system key.
    if (key != 0) {
        PressKey(key);
    } else {
        InputKey(VK_MENU, true);
        PressKey(VK_F4);
        InputKey(VK_MENU, false);
    }
    return Outcome::Queued;
}

Outcome Answer(const Action& a) {
    int id = 0;
    if (a.argument == "yes") id = IDYES;
    else if (a.argument == "no") id = IDNO;
    else if (a.argument == "cancel") id = IDCANCEL;
    else if (a.argument == "ok") id = IDOK;
    else Fail("line " + std::to_string(a.line) + ": unknown answer " + a.argument);
    // Answers by clicking the button with that id, so the message box must be the active window.
    HWND target = FindControl(std::to_string(id), false);
    if (target == 0) return Outcome::Missing;
    TraceDelivery(a);
    ClickCentre(target);
    return Outcome::Queued;
}

// Done rather than Queued, so the action after it is delivered in the same call of ScriptInput.
Outcome Wait(const Action& a) {
    if (FindControl(a.argument, true) == 0) return Outcome::Missing;
    TraceDelivery(a);
    return Outcome::Done;
}

Outcome Snapshot(const Action& a) {
    TraceDelivery(a);
    if (!SaveScreenSnapshot(a.argument.c_str()))
        Fail("line " + std::to_string(a.line) + ": cannot write " + a.argument);
    return Outcome::Done;
}

// Verbs are checked here and not while parsing, so an unknown one fails only when the script
// reaches it.
Outcome Deliver(const Action& a) {
    if (a.verb == "click") return Click(a);
    if (a.verb == "text") return Type(a);
    if (a.verb == "key") return Key(a);
    if (a.verb == "answer") return Answer(a);
    if (a.verb == "wait") return Wait(a);
    if (a.verb == "snapshot") return Snapshot(a);
    Fail("line " + std::to_string(a.line) + ": unknown action " + a.verb);
}

std::string WhyMissing(const Action& a) {
    std::string where = "line " + std::to_string(a.line) + " (" + a.source + "): ";
    if (a.verb == "key") return where + "no window to take the key";
    if (a.verb == "wait") return where + "the program waits for input and no such control exists";
    HWND active = GetActiveWindow();
    std::string window = active != 0 ? "\"" + WindowTextUtf8(active) + "\"" : "none";
    return where + "no such visible, enabled control in the active window (" + window + ")";
}

bool ParseLine(const std::string& raw, int number, Action* a) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return false;
    a->line = number;
    size_t blank = line.find_first_of(" \t");
    a->verb = line.substr(0, blank);
    a->argument = blank == std::string::npos ? "" : Trim(line.substr(blank));
    // Actions without free text may carry a trailing comment.
    if (a->verb == "key" || a->verb == "answer" || a->verb == "snapshot") {
        // The "#" needs a blank before it: "Tab # next" becomes "Tab", but "a#1.png" stays whole.
        size_t comment = a->argument.find(" #");
        if (comment != std::string::npos) a->argument = Trim(a->argument.substr(0, comment));
        // The same cut on the whole line keeps the comment out of `source`, and so out of the
        // trace.
        comment = line.find(" #");
        if (comment != std::string::npos) line = Trim(line.substr(0, comment));
    }
    a->source = line;
    return true;
}

}  // namespace

bool ScriptOpen(const char* path) {
    scriptPath = path;
    // Read with stdio: the C++ streams would bring the library's locales
    // into every self-extracting file.
    FILE* in = std::fopen(path, "r");
    if (in == nullptr) Fail("cannot read the script");
    char* buffer = nullptr;
    size_t capacity = 0;
    int number = 0;
    // getline reuses and grows one buffer, which is freed once after the loop.
    for (ssize_t length; (length = getline(&buffer, &capacity, in)) >= 0;) {
        std::string raw(buffer, static_cast<size_t>(length));
        if (!raw.empty() && raw.back() == '\n') raw.pop_back();
        Action a;
        // Counted before parsing, so blank and comment lines count too and messages give the line
        // number in the file.
        if (ParseLine(raw, ++number, &a)) actions.push_back(a);
    }
    std::free(buffer);
    std::fclose(in);
    TraceBeforeExit(ReportUnusedLines);
    return true;
}

bool ScriptInput(bool wait) {
    for (;;) {
        if (next >= actions.size()) {
            // A program that only peeks runs on after the last action; one that waits could never
            // be woken, so the run ends.
            if (!wait) return false;
            Fail("the script is used up and the program waits for input");
        }
        const Action& a = actions[next];
        Outcome outcome = Deliver(a);
        if (outcome == Outcome::Missing) {
            if (!wait) return false;
            Fail(WhyMissing(a));
        }
        // A text action between its two steps has `phase` 1 and stays current for the next call.
        if (phase == 0) next++;
        if (outcome == Outcome::Queued) return true;
    }
}

// The name kept in NameOf may stay, as it depends on nothing but its argument.
void ScriptResetForTests() {
    actions.clear();
    next = 0;
    phase = 0;
    scriptPath.clear();
}
