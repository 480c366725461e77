// sfx-pack: makes a self-extracting file. The extractor image comes first,
// then the settings block, then the archive with its offsets shifted so that
// they count from the first byte of the whole file.
#include <signal.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "archive_names.h"
#include "default_folder.h"
#include "file_io.h"
#include "folder_pack.h"
#include "image_location.h"
#include "messages.h"
#include "options.h"
#include "pack_summary.h"
#include "settings_block.h"
#include "archive/image_size.h"
#include "zip_relocate.h"

namespace {

int Fail(const std::string& message) {
    PrintMessage("error", message);
    return 1;
}

// What was written on standard output (the usage, the version) must have
// reached it: a full disk or a closed pipe is an error, not a success.
int FinishStandardOutput() {
    errno = 0;
    bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return 0;
    return Fail(std::string("standard output cannot be written") +
                (!flushed && errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
}

// The extractor reads its settings at the offset stamped into its image, so
// the block must land exactly there: right behind an image of that size. An
// image for another machine than --arch names would not run where the file
// is sent.
bool CheckImage(const std::string& path, const std::string& image, const std::string& machine, std::string* error) {
    std::string imageMachine = ImageMachine(image);
    if (!imageMachine.empty() && imageMachine != machine) {
        *error = path + " is an extractor image for " + imageMachine + ", not " + machine + ": name the image for " +
                 machine + " with --image, or give --arch " + imageMachine;
        return false;
    }
    int32_t settingsOffset = 0;
    if (!ReadImageSize(image, &settingsOffset)) {
        *error = path + " holds no image size record: not an extractor image";
        return false;
    }
    if (settingsOffset < 0 || static_cast<size_t>(settingsOffset) != image.size()) {
        *error = path + " is " + std::to_string(image.size()) +
                 " bytes, but the extractor in it reads its settings at " + std::to_string(settingsOffset) +
                 ": not a finished extractor image";
        return false;
    }
    return true;
}

// The ZIP input's archive, moved behind the image and the block.
bool PackZip(const PackOptions& options, const std::string& image, const std::string& block, PackSummary* summary,
             std::string* error) {
    std::string zip;
    if (!ReadWholeFile(options.input, &zip, error)) {
        return false;
    }
    uint64_t prefixSize = uint64_t{image.size()} + block.size();
    if (prefixSize > INT32_MAX) {
        *error = "the image and the settings block take " + std::to_string(prefixSize) + " bytes";
        return false;
    }
    RebuildOptions rebuild;
    rebuild.transliterate = options.transliterate;
    RelocatedZip archive;
    if (!RelocateZip(zip, static_cast<uint32_t>(prefixSize), rebuild, &archive, summary, error)) {
        *error = options.input + ": " + *error;
        return false;
    }
    if (!CheckArchiveNames(summary->names, summary->linkTargets, options.allowDuplicates, options.input, error)) {
        return false;
    }
    if (archive.droppedPrefix > 0) {
        Note(options.quiet, options.input + ": leaving out the " + std::to_string(archive.droppedPrefix) +
                                " bytes in front of the first entry");
    }
    if (archive.droppedSuffix > 0) {
        Note(options.quiet, options.input + ": leaving out the " + std::to_string(archive.droppedSuffix) +
                                " bytes behind the end of the archive");
    }
    summary->inputBytes = zip.size();
    summary->outputBytes = prefixSize + archive.data.size();
    return WriteExecutableFile(options.output, {image, block, archive.data}, error);
}

int Pack(PackOptions& options) {
    std::string error;
    if (!options.folderGiven && options.rawSettingsFile.empty()) {
        options.folder = DefaultFolder(options.output);
    }
    // Without --arch, an image named with --image sets the machine.
    bool machineGiven = !options.machine.empty();
    if (!machineGiven) options.machine = NativeMachine();
    if (options.imageFile.empty() && !FindDefaultImage(options.machine, &options.imageFile, &error)) {
        return Fail(error);
    }
    std::string image, block;
    if (!CheckOutputFolder(options.output, &error) || !ReadWholeFile(options.imageFile, &image, &error) ||
        !CheckImage(options.imageFile, image, machineGiven ? options.machine : ImageMachine(image), &error) ||
        !MakeSettingsBlock(options, &block, &error)) {
        return Fail(error);
    }
    PackSummary summary;
    if (IsFolder(options.input)) {
        if (!PackFolder(options, image, block, &summary, &error)) {
            return Fail(error);
        }
    } else if (options.levelGiven || options.followLinks || !options.exclude.empty()) {
        return Fail("--level, --exclude and --follow-links apply to a FOLDER input only");
    } else if (!PackZip(options, image, block, &summary, &error)) {
        return Fail(error);
    }
    WarnAboutSettings(options, summary);
    PrintSummary(options, summary);
    return 0;
}

int PackCommand(int argc, char** argv) {
    // A closed pipe on standard output is told as a write error, not a death.
    signal(SIGPIPE, SIG_IGN);
    PackOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        Fail(error);
        std::fputs("Try 'sfx-pack --help' for more information.\n", stderr);
        return 1;
    }
    if (options.help) {
        std::fputs(PACK_USAGE, stdout);
        return FinishStandardOutput();
    }
    if (options.version) {
        std::printf("sfx-pack %s\n", SFX_VERSION);
        return FinishStandardOutput();
    }
    return Pack(options);
}

}  // namespace

int main(int argc, char** argv) {
    // A ZIP file is read whole, and the folder form starts a thread per
    // processor: under a memory limit either may fail, which ends in a
    // message rather than an abort.
    try {
        return PackCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail(OUT_OF_MEMORY);
    } catch (const std::system_error& failure) {
        return Fail(std::string("the system refused a resource: ") + failure.what());
    } catch (const std::exception& failure) {
        return Fail(std::string("packing failed: ") + failure.what());
    }
}
