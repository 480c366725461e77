#include "folder_pack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <thread>

#include "deflate_entry.h"
#include "dos_metadata.h"
#include "earlier_output.h"
#include "entry_names.h"
#include "exclude.h"
#include "file_reader.h"
#include "folder_walk.h"
#include "messages.h"
#include "output_file.h"
#include "progress.h"
#include "work_queue.h"
#include "zip_writer.h"

namespace {

constexpr uint64_t MIB = 1 << 20;
// Pieces of a file deflated by pieces: large enough that starting each
// without the history of the one before costs little, small enough to
// keep the threads busy.
constexpr size_t PIECE_SIZE = 4 * MIB;
constexpr size_t MAX_PARTS_WAITING = 1024;
// Small files go to the workers in batches of at most this many files or
// bytes (the batch that reaches it included).
constexpr size_t FILES_PER_BATCH = 64;
constexpr uint64_t BYTES_PER_BATCH = MIB;
constexpr uint16_t ATTRIBUTE_FOLDER = 0x10;
constexpr uint16_t ATTRIBUTE_ARCHIVE = 0x20;

// One part of the archive for the writer, in archive order: a whole entry,
// or the start, one piece or the end of an entry whose data is streamed.
struct Part {
    enum class Kind { Whole, StreamStart, StreamPiece, StreamEnd };
    Kind kind = Kind::Whole;
    const TreeEntry* entry = nullptr;
    ZipEntryInfo info;
    std::string data;
    // Bytes of the tree this part accounts for (progress, memory).
    uint64_t inputBytes = 0;
    FileState state;  // StreamEnd: the file as it was read
    std::string error;
};

// Parts come in batches: small files are read and deflated a few at a
// time by one worker, so that handing them over costs little.
using Parts = std::vector<Part>;

std::future<Parts> Ready(Part part) {
    std::promise<Parts> promise;
    Parts parts;
    parts.push_back(std::move(part));
    promise.set_value(std::move(parts));
    return promise.get_future();
}

ZipEntryInfo InfoOf(const TreeEntry& entry, const std::string& name, const struct stat& info, uint16_t attributes) {
    ZipEntryInfo zip;
    zip.name = name;
    DosDateTime when = DosDateTimeOf(info);
    zip.date = when.date;
    zip.time = when.time;
    zip.attributes = static_cast<uint16_t>(attributes | (entry.folder ? ATTRIBUTE_FOLDER : 0));
    zip.unixMode = static_cast<uint16_t>(info.st_mode & 0xFFFF);
    return zip;
}

// A symbolic link kept as one: its target is its data, stored, as Info-ZIP's
// zip -y writes it; DOS sees a file with the archive bit.
Part PackLink(const TreeEntry& entry, const std::string& name) {
    Part part;
    part.entry = &entry;
    part.info = InfoOf(entry, name, entry.info, ATTRIBUTE_ARCHIVE);
    part.data = entry.linkTarget;
    part.info.method = METHOD_STORED;
    part.info.crc = Crc32(0, part.data);
    part.info.size = static_cast<uint32_t>(part.data.size());
    part.info.compressedSize = part.info.size;
    part.inputBytes = part.data.size();
    return part;
}

// A whole file read, checked and deflated (or stored) on a worker thread.
Part PackWholeFile(const TreeEntry& entry, const std::string& name, int level) {
    Part part;
    part.entry = &entry;
    FileReader reader;
    std::string data;
    if (!reader.Open(entry, &part.error) || !reader.Read(reader.Size(), &data, &part.error) ||
        !reader.CheckUnchanged(&part.error)) {
        return part;
    }
    part.info = InfoOf(entry, name, reader.Info(), DosAttributesOf(reader.Descriptor(), reader.Info()));
    part.info.crc = Crc32(0, data);
    if (reader.Racy() && !ConfirmByRereading(entry, reader.State(), part.info.crc, &part.error)) {
        return part;
    }
    part.info.size = static_cast<uint32_t>(data.size());
    part.inputBytes = data.size();
    if (level > 0 && DeflateWhole(level, data, &part.data)) {
        part.info.method = METHOD_DEFLATED;
    } else {
        part.info.method = METHOD_STORED;
        part.data = std::move(data);
    }
    part.info.compressedSize = static_cast<uint32_t>(part.data.size());
    return part;
}

// Files up to this size are read and deflated whole, by one thread each;
// larger ones go by pieces that several threads deflate at once, with
// memory bounded whatever the size. SFX_PACK_BUFFER_LIMIT sets it in MiB.
uint64_t WholeFileLimit() {
    const char* limit = std::getenv("SFX_PACK_BUFFER_LIMIT");
    if (limit != nullptr && *limit != '\0') {
        return std::strtoull(limit, nullptr, 10) * MIB;
    }
    return 2 * PIECE_SIZE;
}

class FolderPacker {
public:
    FolderPacker(const PackOptions& options, OutputFile* output, size_t entries, uint64_t bytes)
        : wholeFileLimit_(WholeFileLimit()),
          // Input and output of the files being deflated, and parts waiting
          // to be written, at one time (one part may pass it alone).
          memoryBudget_(std::max(4 * wholeFileLimit_, 256 * MIB)),
          options_(options),
          output_(output),
          zip_(output),
          progress_(!options.quiet && isatty(STDERR_FILENO), entries, bytes),
          workers_(std::max(1u, std::thread::hardware_concurrency())) {}

    bool Pack(const std::vector<TreeEntry>& entries, const std::vector<std::string>& names, std::string* error);

private:
    bool Queue(std::future<Parts> parts, uint64_t memory, std::string* error);
    bool QueueWholeFiles(std::string* error);
    bool WriteOldest(std::string* error);
    bool Write(Part part, std::string* error);
    bool StreamFile(const TreeEntry& entry, const std::string& name, std::string* error);
    bool EndStream(Part end, std::string* error);
    bool RewriteStored(const Part& end, std::string* error);

    uint64_t wholeFileLimit_;
    uint64_t memoryBudget_;
    const PackOptions& options_;
    OutputFile* output_;
    ZipWriter zip_;
    Progress progress_;
    struct Waiting {
        std::future<Parts> parts;
        uint64_t memory;
    };
    std::deque<Waiting> waiting_;
    uint64_t memoryWaiting_ = 0;
    // Whole files not yet handed to a worker, and their bytes.
    std::vector<std::pair<const TreeEntry*, const std::string*>> wholeFiles_;
    uint64_t wholeFileBytes_ = 0;
    ZipEntryInfo streamed_;
    // Declared last: its threads stop before the state they use goes.
    WorkQueue workers_;
};

bool FolderPacker::Pack(const std::vector<TreeEntry>& entries, const std::vector<std::string>& names,
                        std::string* error) {
    for (size_t i = 0; i < entries.size(); i++) {
        const TreeEntry& entry = entries[i];
        const std::string& name = names[i];
        uint64_t size = static_cast<uint64_t>(entry.info.st_size);
        if (!entry.folder && !entry.link && size <= wholeFileLimit_) {
            wholeFiles_.emplace_back(&entry, &name);
            wholeFileBytes_ += size;
            if ((wholeFiles_.size() >= FILES_PER_BATCH || wholeFileBytes_ >= BYTES_PER_BATCH) &&
                !QueueWholeFiles(error)) {
                return false;
            }
            continue;
        }
        // What comes next must follow the files before it.
        if (!QueueWholeFiles(error)) {
            return false;
        }
        bool queued = true;
        if (entry.folder) {
            Part part;
            part.entry = &entry;
            part.info = InfoOf(entry, name, entry.info, entry.attributes);
            queued = Queue(Ready(std::move(part)), 0, error);
        } else if (entry.link) {
            queued = Queue(Ready(PackLink(entry, name)), 0, error);
        } else {
            queued = StreamFile(entry, name, error);
        }
        if (!queued) {
            return false;
        }
    }
    if (!QueueWholeFiles(error)) {
        return false;
    }
    while (!waiting_.empty()) {
        if (!WriteOldest(error)) {
            return false;
        }
    }
    progress_.End();
    return zip_.Finish(error);
}

bool FolderPacker::QueueWholeFiles(std::string* error) {
    if (wholeFiles_.empty()) {
        return true;
    }
    int level = options_.level;
    auto files = std::move(wholeFiles_);
    uint64_t memory = 2 * wholeFileBytes_;
    wholeFiles_.clear();
    wholeFileBytes_ = 0;
    return Queue(workers_.Submit([files, level] {
        Parts parts;
        for (const auto& [entry, name] : files) {
            parts.push_back(PackWholeFile(*entry, *name, level));
            if (!parts.back().error.empty()) {
                break;
            }
        }
        return parts;
    }),
                 memory, error);
}

// Waits, writing the oldest parts, until the parts fit in the budget.
bool FolderPacker::Queue(std::future<Parts> parts, uint64_t memory, std::string* error) {
    while (!waiting_.empty() && (memoryWaiting_ + memory > memoryBudget_ || waiting_.size() >= MAX_PARTS_WAITING)) {
        if (!WriteOldest(error)) {
            return false;
        }
    }
    waiting_.push_back({std::move(parts), memory});
    memoryWaiting_ += memory;
    return true;
}

bool FolderPacker::WriteOldest(std::string* error) {
    Waiting oldest = std::move(waiting_.front());
    waiting_.pop_front();
    memoryWaiting_ -= oldest.memory;
    for (Part& part : oldest.parts.get()) {
        if (!Write(std::move(part), error)) {
            return false;
        }
    }
    return true;
}

bool FolderPacker::Write(Part part, std::string* error) {
    if (!part.error.empty()) {
        *error = part.error;
        return false;
    }
    switch (part.kind) {
        case Part::Kind::Whole:
            progress_.Add(1, part.inputBytes);
            return zip_.BeginEntry(&part.info, error) && zip_.WriteData(part.data, error) &&
                   zip_.EndEntry(part.info, error);
        case Part::Kind::StreamStart: streamed_ = part.info; return zip_.BeginEntry(&streamed_, error);
        case Part::Kind::StreamPiece:
            progress_.Add(0, part.inputBytes);
            streamed_.compressedSize += static_cast<uint32_t>(part.data.size());
            return zip_.WriteData(part.data, error);
        case Part::Kind::StreamEnd: progress_.Add(1, 0); return EndStream(std::move(part), error);
    }
    return false;
}

// Reads a large file piece by piece on this thread (the CRC needs the
// pieces in order) and has the workers deflate the pieces.
bool FolderPacker::StreamFile(const TreeEntry& entry, const std::string& name, std::string* error) {
    FileReader reader;
    if (!reader.Open(entry, error)) {
        return false;
    }
    Part start;
    start.kind = Part::Kind::StreamStart;
    start.entry = &entry;
    start.info = InfoOf(entry, name, reader.Info(), DosAttributesOf(reader.Descriptor(), reader.Info()));
    start.info.method = options_.level > 0 ? METHOD_DEFLATED : METHOD_STORED;
    ZipEntryInfo info = start.info;
    if (!Queue(Ready(std::move(start)), 0, error)) {
        return false;
    }
    uint32_t crc = 0;
    while (reader.Remaining() > 0) {
        auto piece = std::make_shared<std::string>();
        if (!reader.Read(static_cast<size_t>(std::min<uint64_t>(PIECE_SIZE, reader.Remaining())), piece.get(), error)) {
            return false;
        }
        crc = Crc32(crc, *piece);
        bool last = reader.Remaining() == 0;
        int level = options_.level;
        uint64_t size = piece->size();
        auto deflate = [piece, last, level, size] {
            Parts parts(1);
            Part& part = parts.front();
            part.kind = Part::Kind::StreamPiece;
            part.inputBytes = size;
            if (level > 0) {
                DeflatePiece(level, *piece, last, &part.data);
            } else {
                part.data = std::move(*piece);
            }
            return parts;
        };
        if (!Queue(workers_.Submit(deflate), 2 * size, error)) {
            return false;
        }
    }
    if (!reader.CheckUnchanged(error) || (reader.Racy() && !ConfirmByRereading(entry, reader.State(), crc, error))) {
        return false;
    }
    Part end;
    end.kind = Part::Kind::StreamEnd;
    end.entry = &entry;
    end.info = info;
    end.info.crc = crc;
    end.info.size = static_cast<uint32_t>(reader.Size());
    end.state = reader.State();
    return Queue(Ready(std::move(end)), 0, error);
}

bool FolderPacker::EndStream(Part end, std::string* error) {
    streamed_.crc = end.info.crc;
    streamed_.size = end.info.size;
    if (streamed_.method == METHOD_DEFLATED && streamed_.compressedSize >= streamed_.size &&
        !RewriteStored(end, error)) {
        return false;
    }
    return zip_.EndEntry(streamed_, error);
}

// Deflate did not make the file smaller: its data is written again, stored,
// from a second reading that must find the same file and the same bytes.
bool FolderPacker::RewriteStored(const Part& end, std::string* error) {
    if (!output_->CutBack(zip_.DataOffset(), error)) {
        return false;
    }
    FileReader reader;
    if (!reader.Open(*end.entry, error)) {
        return false;
    }
    if (!SameState(reader.State(), end.state)) {
        *error = ChangedWhileRead(*end.entry);
        return false;
    }
    uint32_t crc = 0;
    auto write = [this, error](const std::string& piece) { return zip_.WriteData(piece, error); };
    if (!reader.ReadToEnd(PIECE_SIZE, &crc, write, error)) {
        return false;
    }
    if (crc != end.info.crc) {
        *error = ChangedWhileRead(*end.entry);
        return false;
    }
    streamed_.method = METHOD_STORED;
    streamed_.compressedSize = streamed_.size;
    return true;
}

}  // namespace

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PackFolder(const PackOptions& options, std::string_view image, std::string_view block, PackSummary* summary,
                std::string* error) {
    const std::string& folder = options.input;
    const std::string& output = options.output;
    ExcludePatterns exclude(options.exclude);
    WalkOptions walk{options.followLinks, &exclude};
    std::vector<TreeEntry> entries;
    std::vector<std::string> names;
    std::vector<std::string> leftOut;
    Faults faults;
    ExistingOutput existing = ExistingOutputAt(output);
    WalkFolder(folder, walk, &entries, &faults);
    SetOutputApart(existing, folder, &entries, &leftOut, &faults);
    MakeNames(entries, options.folder, options.transliterate, &names, &faults);
    if (!faults.empty()) {
        return ReportFaults(faults, folder, error);
    }
    for (const std::string& path : leftOut) {
        Note(options.quiet, "leaving out " + path + ", the earlier self-extracting file that this one replaces");
    }
    uint64_t bytes = 0;
    for (const TreeEntry& entry : entries) {
        bytes += entry.folder ? 0 : static_cast<uint64_t>(entry.info.st_size);
    }
    OutputFile file;
    if (!file.Create(output, error) || !file.Write(image, error) || !file.Write(block, error)) {
        return false;
    }
    try {
        FolderPacker packer(options, &file, entries.size(), bytes);
        if (!packer.Pack(entries, names, error)) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        *error = OUT_OF_MEMORY;
        return false;
    } catch (const std::exception& failure) {
        *error = std::string("packing failed: ") + failure.what();
        return false;
    }
    summary->names = std::move(names);
    summary->inputBytes = bytes;
    summary->outputBytes = file.Size();
    return file.Commit(error);
}
