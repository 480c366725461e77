// Runs ExtractAll on a self-extracting file through the wizard's front end,
// with the test window standing in for the wizard's window:
//
//   extract-driver-app [--short-names] PACKED DEST
//
// PACKED is the host path of a file made by sfx-pack; DEST is the
// destination folder, either a host path (starting with "/", reached
// through drive Z:) or a DOS path taken as typed (D:\OUT\, with
// SFX_DRIVE_D=...), made with its parents when missing, as the wizard does.
// --short-names clears longNameSupport, so that the plain DOS services are
// used. The run needs SFX_DISPLAY=headless; SFX_SCRIPT
// answers the overwrite question, the retry box and the cancel confirmation,
// SFX_TRACE records them with the window's messages (driver_window.h) and,
// at the end, a line `destpath "..."`.
//
// Exit status: 0 when WM_EXTRACT_DONE said 1, 1 when it said 0, 4 when it
// did not come, 5 for a wrong command line or a file that cannot be opened;
// the layer's 2 and 3 when the user was needed and nobody (or no script
// line) was there.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "driver_window.h"
#include "extract/extract.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/trace.h"
#include "platform/user/user.h"
#include "wizard/wizard.h"

namespace {

// A host path as a DOS path on drive Z:, the host root.
bool HostToDos(const std::string& host, std::string* dos) {
    std::string oem;
    if (!Utf8ToOem(host, &oem)) return false;
    for (char& c : oem) {
        if (c == '/') c = '\\';
    }
    *dos = "Z:" + oem;
    return true;
}

bool SetPath(char* target, const std::string& value) {
    if (value.size() >= PATH_SIZE) return false;
    std::memcpy(target, value.c_str(), value.size() + 1);
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: extract-driver-app [--short-names] PACKED DEST\n");
    return 5;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);  // as the program's own start-up does
    int first = 1;
    longNameSupport = 1;
    if (argc > first && std::strcmp(argv[first], "--short-names") == 0) {
        longNameSupport = 0;
        first++;
    }
    if (argc - first != 2) return Usage();
    std::string packed;
    std::string dest = argv[first + 1];
    if (!HostToDos(argv[first], &packed) || !SetPath(programPath, packed)) return Usage();
    if (!dest.empty() && dest[0] == '/' && !HostToDos(argv[first + 1], &dest)) return Usage();
    if (dest.empty() || !SetPath(destPath, dest)) return Usage();

    hInst = 1;
    OpenArchive();
    if (archiveFile < 0) {
        std::fprintf(stderr, "extract-driver-app: cannot open %s\n", argv[first]);
        return 5;
    }
    CreateDriverWindow(hInst);
    MakeFolderTree(destPath);
    cancelRequested = 0;
    extractFrontEnd = wizardFrontEnd;
    ExtractAll();
    if (TraceEnabled()) TraceLine("destpath " + TraceQuote(destPath));
    DestroyWindow(hwndMain);
    _close(archiveFile);
    if (driverWindowDone == 1) return 0;
    return driverWindowDone == 0 ? 1 : 4;
}
