// sfx-pack: makes a self-extracting file. The extractor image comes first,
// then the settings block, then the archive with its offsets shifted so that
// they count from the first byte of the whole file.
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include "file_io.h"
#include "folder_pack.h"
#include "image_location.h"
#include "messages.h"
#include "options.h"
#include "settings_block.h"
#include "archive/image_size.h"
#include "zip_relocate.h"

namespace {

int Fail(const std::string& message) {
    PrintMessage("error", message);
    return 1;
}

// The extractor reads its settings at the offset stamped into its image, so
// the block must land exactly there: right behind an image of that size.
bool CheckImage(const std::string& path, const std::string& image, std::string* error) {
    int32_t settingsOffset = 0;
    if (!ReadImageSize(image, &settingsOffset)) {
        *error = path + " holds no image size record: not an extractor image";
        return false;
    }
    if (settingsOffset < 0 || static_cast<size_t>(settingsOffset) != image.size()) {
        *error = path + " is " + std::to_string(image.size()) + " bytes, but the extractor in it reads its settings at " +
                 std::to_string(settingsOffset) + ": not a finished extractor image";
        return false;
    }
    return true;
}

int PackCommand(int argc, char** argv) {
    PackOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        Fail(error);
        std::fputs(PACK_USAGE, stderr);
        return 1;
    }
    if (options.help) {
        std::fputs(PACK_USAGE, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("sfx-pack %s\n", SFX_VERSION);
        return 0;
    }
    if (options.imageFile.empty()) {
        options.imageFile = DefaultImagePath();
    }
    std::string image, block, zip;
    if (!ReadWholeFile(options.imageFile, &image, &error) || !CheckImage(options.imageFile, image, &error) ||
        !MakeSettingsBlock(options, &block, &error)) {
        return Fail(error);
    }
    if (IsFolder(options.input)) {
        return PackFolder(options, image, block, &error) ? 0 : Fail(error);
    }
    if (options.levelGiven || options.followLinks || !options.exclude.empty()) {
        return Fail("--level, --exclude and --follow-links apply to a FOLDER input only");
    }
    if (!ReadWholeFile(options.input, &zip, &error)) {
        return Fail(error);
    }
    uint64_t prefixSize = uint64_t{image.size()} + block.size();
    if (prefixSize > INT32_MAX) {
        return Fail("the image and the settings block take " + std::to_string(prefixSize) + " bytes");
    }
    RelocatedZip archive;
    if (!RelocateZip(zip, static_cast<uint32_t>(prefixSize), &archive, &error)) {
        return Fail(options.input + ": " + error);
    }
    if (archive.droppedPrefix > 0 && !options.quiet) {
        PrintMessage("note", options.input + ": leaving out the " + std::to_string(archive.droppedPrefix) +
                                 " bytes in front of the first entry");
    }
    if (!WriteExecutableFile(options.output, {image, block, archive.data}, &error)) {
        return Fail(error);
    }
    return 0;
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
    }
}
