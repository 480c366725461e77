// GetVersion, GetWinFlags and GetModuleFileName. The version the program sees
// can be chosen with SFX_WINVER (e.g. 3.10 for Windows 3.1) and SFX_WINNT=1
// makes it run "on Windows NT".
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/drives.h"
#include "platform/kernel/host_file_path.h"
#include "platform/kernel/kernel.h"

namespace {

const char* programArgument0 = nullptr;

// "<major>.<minor>" with decimal numbers below 256; false otherwise.
bool ParseVersion(const char* text, BYTE* major, BYTE* minor) {
    char* end;
    long high = std::strtol(text, &end, 10);
    if (end == text || *end != '.' || high < 0 || high > 255) return false;
    const char* rest = end + 1;
    long low = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || low < 0 || low > 255) return false;
    *major = static_cast<BYTE>(high);
    *minor = static_cast<BYTE>(low);
    return true;
}

std::string ProgramHostPath() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) return std::string(buffer, static_cast<size_t>(length));
    if (programArgument0 != nullptr && realpath(programArgument0, buffer) != nullptr) return buffer;
    return "";
}

}  // namespace

int __argc = 0;
char** __argv = nullptr;

void KernelSetProgramArguments(int argc, char** argv) {
    programArgument0 = argc > 0 ? argv[0] : nullptr;
    __argc = argc;
    __argv = argv;
}

DWORD GetVersion() {
    BYTE major = 3;
    BYTE minor = 95;
    const char* chosen = std::getenv("SFX_WINVER");
    if (chosen != nullptr && !ParseVersion(chosen, &major, &minor)) {
        major = 3;
        minor = 95;
    }
    // The high word is the DOS version underneath: 7.0 below Windows 95, 5.0
    // below the older versions.
    WORD dos = (major > 3 || (major == 3 && minor >= 95)) ? 0x0700 : 0x0500;
    return static_cast<DWORD>(major) | (static_cast<DWORD>(minor) << 8) | (static_cast<DWORD>(dos) << 16);
}

DWORD GetWinFlags() {
    DWORD flags = WF_PMODE | WF_CPU386 | WF_ENHANCED;
    const char* nt = std::getenv("SFX_WINNT");
    if (nt != nullptr && std::strcmp(nt, "1") == 0) flags |= WF_WINNT;
    return flags;
}

int16_t GetModuleFileName(HINSTANCE, LPSTR buffer, int16_t size) {
    std::string dos;
    if (buffer == nullptr || size <= 0) return 0;
    if (!DosPathOfHostFile(ProgramHostPath(), static_cast<size_t>(size) - 1, &dos)) return 0;
    std::memcpy(buffer, dos.c_str(), dos.size() + 1);
    return static_cast<int16_t>(dos.size());
}
