// The packed program run as a child process: archives made by real tools and
// packed with sfx-pack, a scratch drive C:, the scripted user and the trace.
#pragma once

#include <string>
#include <vector>

#include "../pack/pack_support.h"

// The scripted user from the welcome page to Finish, and the trace line of
// the done page's Finish button.
inline const std::string TO_FINISH = "click 101\nclick 101\nwait 102 Terminer\nclick 102\n";
inline const std::string DONE_PAGE = "create 102 BUTTON \"Terminer\"";

struct WizardRun {
    int status = -1;
    std::vector<std::string> trace;
    std::string err;

    bool Has(const std::string& line) const;
    // Position of the first line equal to `line`, or -1.
    int Find(const std::string& line) const;
    std::string Joined() const;
};

// A Windows-1252-free text as the trace quotes it.
std::string TraceText(const std::string& text);
// The text inside a trace string that starts at `quoted`'s first character,
// its escapes undone (\" \\ \n \r \t \xHH); false when it is not one.
bool TraceUnquote(const std::string& quoted, std::string* text);

class WizardRunFixture {
public:
    WizardRunFixture();

    // A tree of files (lisezmoi.txt, docs/long.txt, docs/notes/...).
    std::string SampleTree() const { return tree; }
    // A ZIP of `tree` made by Python's zipfile, in name order, files only.
    std::string ZipOf(const std::string& treePath, const std::string& name);
    // `zip` packed with the options given (already quoted); the packed
    // file's path.
    std::string Pack(const std::string& zip, const std::string& options);
    // Runs a packed file headless with that script. `environment` holds
    // extra NAME=VALUE words (quoted) for env(1); TEMP is unset unless
    // given there.
    WizardRun RunPacked(const std::string& packed, const std::string& script, const std::string& environment = "");

    ScratchFolder folder;
    std::string driveC;  // the host folder behind C:
    // Shell commands run before the program in its shell (ulimit ...).
    std::string limits;
    // Seconds after which a run that has not ended is killed (status 124).
    int timeoutSeconds = 120;
    std::string tree;

private:
    int runs = 0;
};
