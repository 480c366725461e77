// The extraction driver: walks the central directory once, in order, and
// turns each entry into a folder or a file below the folder in destPath,
// with the DOS date, time and attributes that the archive recorded. Asks and
// tells the user only through extractFrontEnd.
#include <cstring>

#include "archive/archive.h"
#include "extract/extract.h"

char destPath[PATH_SIZE];
int16_t (*entryChosen)(int32_t index);

namespace {

constexpr DWORD FOLDER_ATTRIBUTE = 0x10;
constexpr WORD READ_ONLY_ATTRIBUTE = 0x01;

// Where the run stands: destPath's length on entry, and its length once the
// folder ends with a backslash (names go behind it).
struct RunState {
    size_t initialLength;
    size_t folderLength;
};

// The folder with a backslash at its end; when there is no room for one, no
// name fits behind it (folderLength is then PATH_SIZE - 1 and nothing is
// ever written past the buffer).
RunState StartRun() {
    RunState run;
    run.initialLength = std::strlen(destPath);
    run.folderLength = run.initialLength;
    if (run.folderLength == 0 || destPath[run.folderLength - 1] != '\\') {
        if (run.folderLength + 1 < PATH_SIZE) {
            destPath[run.folderLength++] = '\\';
            destPath[run.folderLength] = '\0';
        } else {
            run.folderLength = PATH_SIZE - 1;
        }
    }
    return run;
}

void ReportCancelled(const RunState& run) {
    extractFrontEnd.ReportDone(0);
    destPath[run.initialLength] = '\0';
}

// The entry being processed, as the front end is told about it.
EntryReport ReportOf(const RunState& run, const CentralHeader& header) {
    return {destPath, destPath + run.folderLength, header.uncompressedSize, entryFailure, header.method};
}

// Reads the entry's name behind the folder. False when the full path would
// not fit in destPath: then only what fits is read, for the texts that name
// the entry, and nothing may be made of it.
bool ReadEntryName(const RunState& run, WORD nameLength) {
    size_t room = PATH_SIZE - 1 - run.folderLength;
    size_t wanted = nameLength <= room ? nameLength : room;
    int16_t count = _read(archiveFile, destPath + run.folderLength, static_cast<uint16_t>(wanted));
    destPath[run.folderLength + (count > 0 ? static_cast<size_t>(count) : 0)] = '\0';
    return nameLength <= room;
}

// docs/ names the folder docs; forward slashes separate as backslashes do.
// True when the name ended in a separator, which makes the entry a folder
// whatever its attributes say: Java's tools and many others give folder
// entries attributes 0, and DOS tools end them with a backslash. Only the
// name's own separator goes; the folder's stays for the next entry's name.
bool NormaliseSeparators(const RunState& run) {
    for (char* p = destPath; *p != '\0'; p++) {
        if (*p == '/') *p = '\\';
    }
    size_t length = std::strlen(destPath);
    if (length <= run.folderLength || destPath[length - 1] != '\\') return false;
    destPath[length - 1] = '\0';
    return true;
}

// Whether the name holds more than separators. An empty one (or one that
// starts with NUL, or a bare "/") would be the destination folder itself.
bool HasName(const char* name) { return name[std::strspn(name, "\\")] != '\0'; }

// The output path in its two forms. The folder was typed in the wizard (or
// came from the settings) in the Windows character set, while entry names
// are stored in the OEM one. outputPath, for the DOS file services, is all
// OEM: DOS would read the folder's accented letters as other characters.
// destPath, for the texts, is all Windows: the name reads as the file that
// is created under it.
char outputPath[PATH_SIZE];

void MakeOutputPath(const RunState& run) {
    AnsiToOem(destPath, outputPath);
    size_t length = std::strlen(destPath);
    if (length > run.folderLength) {
        std::memcpy(outputPath + run.folderLength, destPath + run.folderLength, length - run.folderLength);
        OemToAnsi(destPath + run.folderLength, destPath + run.folderLength);
    }
}

// Whether a component of the name is "..", which would climb out of the
// destination folder.
bool ClimbsOut(const char* name) {
    for (const char* component = name;;) {
        const char* end = std::strchr(component, '\\');
        size_t length = end != nullptr ? static_cast<size_t>(end - component) : std::strlen(component);
        if (length == 2 && component[0] == '.' && component[1] == '.') return true;
        if (end == nullptr) return false;
        component = end + 1;
    }
}

// DOS Get and Set File Attributes; true when DOS did it.
bool GetAttributes(const char* path, WORD* attributes) {
    DOSREGS registers = {};
    DOSSEGS segments = {};
    registers.ax = 0x4300;
    segments.ds = const_cast<char*>(path);
    if (DOS3Call(&registers, &segments)) return false;
    *attributes = registers.cx;
    return true;
}

bool SetAttributes(const char* path, WORD attributes) {
    DOSREGS registers = {};
    DOSSEGS segments = {};
    registers.ax = 0x4301;
    registers.cx = attributes;
    segments.ds = const_cast<char*>(path);
    return DOS3Call(&registers, &segments) == 0;
}

// A file of that name, or a folder entry's name, is cleared out of the way.
void ClearAndRemove() {
    SetAttributes(outputPath, 0);
    RemoveFile(outputPath);
}

// Whether a folder stands at the output path: the attributes DOS gives
// for it hold the folder bit.
bool FolderExists() {
    WORD attributes = 0;
    return GetAttributes(outputPath, &attributes) && (attributes & FOLDER_ATTRIBUTE) != 0;
}

// A folder that is already there is as good as a new one; one that is not
// there afterwards (a read-only disk, no right to write there) fails the
// entry as a file that cannot be written does.
bool MakeFolderEntry() {
    MakeParentFolders(outputPath);
    ClearAndRemove();
    if (MakeFolder(outputPath) == 0 || FolderExists()) return true;
    entryFailure = FAIL_FOLDER;
    return false;
}

// Both the existence test and the creation take the Windows form of the
// name, so that they look at the same file.
bool FileExists() {
    char ansiPath[PATH_SIZE];
    OemToAnsi(outputPath, ansiPath);
    HFILE file = _lopen(ansiPath, OF_READ);
    if (file == HFILE_ERROR) return false;
    _lclose(file);
    return true;
}

// Asks before an existing file is replaced, when the settings say so. True
// when the file is to be written.
bool MayWrite(const EntryReport& entry) {
    if (!confirmOverwrite || !FileExists()) return true;
    OverwriteAnswer answer = extractFrontEnd.AskOverwrite(entry);
    if (answer == OW_NO) return false;
    if (answer == OW_YESALL) confirmOverwrite = 0;
    ClearAndRemove();
    return true;
}

// Date and time go through the 8.3 form of the path, opened read-only.
void SetDateAndTime(const CentralHeader& header) {
    char shortPath[PATH_SIZE];
    ShortPathName(outputPath, shortPath, PATH_SIZE);
    DOSREGS registers = {};
    DOSSEGS segments = {};
    registers.ax = 0x3D00;
    segments.ds = shortPath;
    if (DOS3Call(&registers, &segments)) return;
    WORD handle = registers.ax;
    registers = {};
    registers.ax = 0x5701;
    registers.bx = handle;
    registers.cx = header.modTime;
    registers.dx = header.modDate;
    DOS3Call(&registers, &segments);
    registers = {};
    registers.ax = 0x3E00;
    registers.bx = handle;
    DOS3Call(&registers, &segments);
}

EntryData EntryDataOf(const CentralHeader& header, const LocalHeader& local) {
    EntryData entry;
    entry.dataOffset = static_cast<int32_t>(header.localHeaderOffset + sizeof(LocalHeader) + local.nameLength +
                                            local.extraLength);
    entry.method = header.method;
    entry.compressedSize = static_cast<int32_t>(header.compressedSize);
    entry.uncompressedSize = header.uncompressedSize;
    entry.crc32 = header.crc32;
    return entry;
}

// A read-only file where the entry is to be written has been agreed to be
// replaced (or nobody is asked): it loses its read-only attribute, as unzip
// takes it away. True when it was read-only and is no longer.
bool ClearReadOnly() {
    WORD attributes = 0;
    if (!GetAttributes(outputPath, &attributes) || (attributes & READ_ONLY_ATTRIBUTE) == 0) return false;
    return SetAttributes(outputPath, static_cast<WORD>(attributes & ~READ_ONLY_ATTRIBUTE));
}

bool WriteFileEntry(const CentralHeader& header, const LocalHeader& local) {
    auto write = [&] { return ExtractEntry(outputPath, archiveFile, EntryDataOf(header, local)) != 0; };
    // Only a file that could not be created is looked at again: the common
    // case costs nothing more.
    bool written = write() || (entryFailure == FAIL_CREATE && ClearReadOnly() && write());
    if (written) SetDateAndTime(header);
    return written;
}

// What an archive made on Unix records beside the DOS attributes: the
// entry's type and permission bits, and the system it was made on.
HostMode HostModeOf(const CentralHeader& header) {
    return {static_cast<WORD>(header.externalAttributes >> 16), static_cast<BYTE>(header.versionMadeBy >> 8)};
}

bool WriteLinkEntry(const RunState& run, const CentralHeader& header, const LocalHeader& local) {
    return ExtractLinkEntry(outputPath, outputPath + run.folderLength, archiveFile, EntryDataOf(header, local)) != 0;
}

// Failures after which the entry writer leaves a file it made under the
// entry's name: it stays only while the entry may be tried again.
bool LeftUnfinishedFile() {
    switch (entryFailure) {
        case FAIL_WRITE:
        case FAIL_FOLDER_MOVED:
        case FAIL_ARCHIVE_ENDS:
        case FAIL_BAD_DATA:
        case FAIL_BAD_CRC:
        case FAIL_BAD_SIZE: return true;
        default: return false;
    }
}

enum class Next { Advance, Retry, Stop };

// One entry, from its status message to its retry box. `headerSize` gets
// the size of its central header with name, extra field and comment.
Next ProcessEntry(const RunState& run, int32_t index, uint32_t centralPosition, uint32_t* headerSize) {
    CentralHeader header = {};
    _lseek(archiveFile, static_cast<int32_t>(centralPosition), 0);
    _read(archiveFile, &header, sizeof header);
    *headerSize = uint32_t{sizeof header} + header.nameLength + header.extraLength + header.commentLength;
    if (entryChosen != nullptr && !entryChosen(index)) return Next::Advance;
    bool fits = ReadEntryName(run, header.nameLength);
    bool folderByName = NormaliseSeparators(run);
    MakeOutputPath(run);

    entryFailure = FAIL_NONE;
    extractFrontEnd.EntryBegins(ReportOf(run, header), PerMille(bytesDone, totalBytes));

    LocalHeader local = {};
    _lseek(archiveFile, static_cast<int32_t>(header.localHeaderOffset), 0);
    _read(archiveFile, &local, sizeof local);

    if (fits && ClimbsOut(outputPath + run.folderLength)) {
        entryFailure = FAIL_CLIMBS_OUT;
        extractFrontEnd.EntryEnds(ReportOf(run, header));
        return Next::Advance;
    }
    bool write = true;
    bool succeeded = false;
    HostMode mode = HostModeOf(header);
    bool folder = folderByName || header.externalAttributes & FOLDER_ATTRIBUTE;
    bool link = !folder && IsHostLink(mode.attributes, mode.system);
    if (!fits || !HasName(outputPath + run.folderLength)) {
        // Nothing is made of a name cut short or of no name; the retry box
        // reports it.
        entryFailure = fits ? FAIL_NO_NAME : FAIL_NAME_TOO_LONG;
    } else if (folder) {
        succeeded = MakeFolderEntry();
    } else if (!IsRefusedEntry(header.flags, header.method)) {
        // Asked only about an entry that can be written.
        write = MayWrite(ReportOf(run, header));
        if (write) succeeded = link ? WriteLinkEntry(run, header, local) : WriteFileEntry(header, local);
    }
    // A link has no attributes or mode of its own on the host.
    if (succeeded && !link) {
        SetAttributes(outputPath, static_cast<WORD>(header.externalAttributes & 0xFFFF & ~FOLDER_ATTRIBUTE));
        if (folder) NoteFolderMode(outputPath, mode);
        else SetHostMode(outputPath, mode.attributes, mode.system);
    }
    // Kept, or stopped in the middle of the entry (its file is gone: the run
    // ends as a cancel before the next entry): nothing to ask.
    if (succeeded || !write || entryFailure == FAIL_STOPPED) {
        extractFrontEnd.EntryEnds(ReportOf(run, header));
        return Next::Advance;
    }

    RetryAnswer answer = extractFrontEnd.AskRetry(ReportOf(run, header));
    // Not tried again: nothing but the whole entry may stay under its name.
    if (answer != RETRY_AGAIN && LeftUnfinishedFile()) RemoveFile(outputPath);
    if (answer != RETRY_AGAIN) extractFrontEnd.EntryEnds(ReportOf(run, header));
    switch (answer) {
        case RETRY_STOP: return Next::Stop;
        case RETRY_AGAIN: return Next::Retry;
        default: return Next::Advance;
    }
}

}  // namespace

void ExtractAll() {
    RunState run = StartRun();
    uint32_t centralPosition = centralDirOffset;
    bytesDone = 0;
    for (int32_t index = 0; index < entryCount; index++) {
        extractFrontEnd.PumpMessages();
        if (extractFrontEnd.CancelRequested()) {
            ApplyFolderModes();
            ReportCancelled(run);
            return;
        }
        uint32_t headerSize = 0;
        Next next = ProcessEntry(run, index, centralPosition, &headerSize);
        if (next == Next::Stop) {
            ApplyFolderModes();
            ReportCancelled(run);
            return;
        }
        if (next == Next::Retry) index--;  // the same entry again, from its pump
        else centralPosition += headerSize;
        destPath[run.folderLength] = '\0';
    }
    ApplyFolderModes();
    destPath[run.initialLength] = '\0';
    if (!extractFrontEnd.CancelRequested()) extractFrontEnd.ReportDone(1);
}
