// A self-extracting file's program that only finds its own file as the
// extractor does (GetModuleFileName, then OpenArchive) and prints what it
// found there: the path, then the entry count and the total.
#include <cstdio>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/kernel.h"
#include "archive/catalogue.h"
#include "archive/settings.h"

int main(int argc, char** argv) {
    KernelSetProgramArguments(argc, argv);
    GetModuleFileName(1, programPath, PATH_SIZE);
    OpenArchive();
    std::printf("%s\n%ld %lu\n", OemToUtf8(programPath).c_str(), static_cast<long>(entryCount),
                static_cast<unsigned long>(static_cast<uint32_t>(totalBytes)));
    return archiveFile >= 0 ? 0 : 1;
}
