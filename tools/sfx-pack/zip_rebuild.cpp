#include "zip_rebuild.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "convert_entry.h"
#include "deflate_entry.h"
#include "dos_metadata.h"
#include "messages.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/kernel.h"
#include "zip_bytes.h"
#include "zip_extra.h"
#include "zip_names.h"

namespace {

constexpr size_t MAX_FIELD_LENGTH = 0xFFFF;
// The DOS attribute of a folder, in the low half of the external attributes.
constexpr uint32_t FOLDER_ATTRIBUTE = 0x10;

// A stretch of the input that the output holds in another form.
struct Edit {
    size_t start;
    size_t length;
    std::string bytes;
};

// What becomes of one entry.
struct EntryPlan {
    EntryText text;
    OemName name;
    // Written anew, local header, data and all: without its ZIP64 fields
    // and data descriptor, its data converted where it must be.
    bool rewritten = false;
    ConvertedData converted;
};

uint16_t NewFlags(uint16_t flags, const EntryPlan& plan) {
    if (plan.rewritten) {
        flags &= static_cast<uint16_t>(~DATA_DESCRIPTOR_FLAG);
    }
    if (plan.name.rewritten) {
        flags &= static_cast<uint16_t>(~UTF8_NAME_FLAG);
    }
    return flags;
}

// A rewritten entry needs no more than deflate; ZIP64 asked for 4.5.
uint16_t NewVersionNeeded(uint16_t version, const ZipEntryPlace& place, const EntryPlan& plan) {
    if (!plan.rewritten) {
        return version;
    }
    if (place.convert) {
        return plan.converted.method == METHOD_DEFLATED ? VERSION_DEFLATE : VERSION_STORED;
    }
    return std::min(version, VERSION_DEFLATE);
}

// The extra field of either header: without the ZIP64 field once the
// entry is written as plain records, with a Unicode path field that
// belongs to the name written in place of the old ones.
bool NewExtra(std::string_view extra, const EntryPlan& plan, std::string* result, std::string* error) {
    *result = extra;
    if (plan.rewritten) {
        *result = WithoutExtraFields(*result, {ZIP64_EXTRA_ID});
    }
    if (plan.name.rewritten) {
        *result = WithoutExtraFields(*result, {UNICODE_PATH_ID}) + UnicodePathField(plan.name.name);
    }
    if (result->size() > MAX_FIELD_LENGTH) {
        *error = "entry " + NameText(EntryName(plan.text)) + ": the name is too long to be given in UTF-8 as well";
        return false;
    }
    return true;
}

uint32_t NewCompressedSize(const ZipEntryPlace& place, const EntryPlan& plan) {
    return place.convert ? static_cast<uint32_t>(plan.converted.data.size()) : place.compressedSize;
}

// The entry's new local header, its name and extra field; for an entry
// written anew, its data as well. Covers the old ones, and the data and
// data descriptor when the entry is written anew.
bool LocalEdit(std::string_view zip, const ZipEntryPlace& place, const EntryPlan& plan, Edit* edit,
               std::string* error) {
    LocalHeader header = ReadRecord<LocalHeader>(zip, place.local);
    size_t nameStart = place.local + sizeof header;
    size_t dataStart = nameStart + header.nameLength + header.extraLength;
    std::string extra;
    if (!NewExtra(zip.substr(nameStart + header.nameLength, header.extraLength), plan, &extra, error)) {
        return false;
    }
    std::string_view name = plan.name.rewritten ? std::string_view(plan.name.name)
                                                : zip.substr(nameStart, header.nameLength);
    edit->start = place.local;
    edit->length = dataStart - place.local;
    header.flags = NewFlags(header.flags, plan);
    header.nameLength = static_cast<uint16_t>(name.size());
    header.extraLength = static_cast<uint16_t>(extra.size());
    if (plan.rewritten) {
        const CentralHeader& central = *plan.text.header;
        header.versionNeeded = NewVersionNeeded(header.versionNeeded, place, plan);
        header.method = place.convert ? plan.converted.method : central.method;
        header.crc32 = central.crc32;
        header.compressedSize = NewCompressedSize(place, plan);
        header.uncompressedSize = place.size;
        edit->length += place.compressedSize + place.descriptorSize;
    }
    edit->bytes.clear();
    AppendRecord(&edit->bytes, header);
    edit->bytes += name;
    edit->bytes += extra;
    if (plan.rewritten) {
        edit->bytes += place.convert ? std::string_view(plan.converted.data)
                                     : zip.substr(dataStart, place.compressedSize);
    }
    return true;
}

// The central header as the output holds it, pointing at `localOffset`.
bool CentralHeaderFor(const ZipEntryPlace& place, const EntryPlan& plan, uint32_t localOffset, std::string* bytes,
                      std::string* error) {
    const EntryText& entry = plan.text;
    CentralHeader header = *entry.header;
    header.localHeaderOffset = localOffset;
    bytes->clear();
    if (!plan.rewritten && !plan.name.rewritten) {
        AppendRecord(bytes, header);
        *bytes += entry.name;
        *bytes += entry.extra;
        *bytes += entry.comment;
        return true;
    }
    std::string extra;
    if (!NewExtra(entry.extra, plan, &extra, error)) {
        return false;
    }
    std::string_view name = plan.name.rewritten ? std::string_view(plan.name.name) : entry.name;
    std::string_view comment = plan.name.rewritten ? std::string_view(plan.name.comment) : entry.comment;
    header.flags = NewFlags(header.flags, plan);
    if (plan.rewritten) {
        header.versionNeeded = NewVersionNeeded(header.versionNeeded, place, plan);
        header.method = place.convert ? plan.converted.method : header.method;
        header.compressedSize = NewCompressedSize(place, plan);
        header.uncompressedSize = place.size;
        header.diskStart = 0;
    }
    header.nameLength = static_cast<uint16_t>(name.size());
    header.extraLength = static_cast<uint16_t>(extra.size());
    header.commentLength = static_cast<uint16_t>(comment.size());
    AppendRecord(bytes, header);
    *bytes += name;
    *bytes += extra;
    *bytes += comment;
    return true;
}

// The entry data with the edited local headers; edits sorted by position.
// Each input position maps to its output position through `Moved`.
class EditedData {
public:
    EditedData(std::string_view zip, size_t start, size_t end, std::vector<Edit> edits)
        : zip_(zip), start_(start), end_(end), edits_(std::move(edits)) {}

    // False when two edited headers overlap (entries that share bytes).
    bool Sort() {
        std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
        // Entries that share one local header give the same edit twice.
        edits_.erase(std::unique(edits_.begin(), edits_.end(),
                                 [](const Edit& a, const Edit& b) { return a.start == b.start; }),
                     edits_.end());
        int64_t change = 0;
        for (size_t i = 0; i < edits_.size(); i++) {
            if (i > 0 && edits_[i].start < edits_[i - 1].start + edits_[i - 1].length) {
                return false;
            }
            changeBefore_.push_back(change);
            change += static_cast<int64_t>(edits_[i].bytes.size()) - static_cast<int64_t>(edits_[i].length);
        }
        changeBefore_.push_back(change);
        return true;
    }

    // Where an input position at an edit's start or outside every edit
    // lands, counted from the start of the output data.
    size_t Moved(size_t pos) const {
        auto after = std::lower_bound(edits_.begin(), edits_.end(), pos,
                                      [](const Edit& edit, size_t p) { return edit.start < p; });
        return static_cast<size_t>(static_cast<int64_t>(pos - start_) + changeBefore_[after - edits_.begin()]);
    }

    void AppendTo(std::string* out) const {
        size_t cursor = start_;
        for (const Edit& edit : edits_) {
            out->append(zip_.substr(cursor, edit.start - cursor));
            out->append(edit.bytes);
            cursor = edit.start + edit.length;
        }
        out->append(zip_.substr(cursor, end_ - cursor));
    }

private:
    std::string_view zip_;
    size_t start_;
    size_t end_;
    std::vector<Edit> edits_;
    std::vector<int64_t> changeBefore_;
};

// The entry's name as it will stand in the archive, as DOS compares names.
std::string FinalNameKey(const EntryPlan& plan) {
    std::string key = DosComparisonKey(plan.name.rewritten ? OemToUtf8(plan.name.name) : OemToUtf8(plan.text.name));
    if (key.ends_with('/')) {
        key.pop_back();
    }
    return key;
}

// Warns about names spelt in ASCII; two names that the spelling makes one
// are an error.
bool CheckSpelledNames(const std::vector<EntryPlan>& plans, std::string* error) {
    std::multimap<std::string, const EntryPlan*> byName;
    for (const EntryPlan& plan : plans) {
        byName.emplace(FinalNameKey(plan), &plan);
    }
    SpellingWarnings warnings;
    for (const EntryPlan& plan : plans) {
        if (plan.name.spelling.spelledParts.empty()) {
            continue;
        }
        auto [first, last] = byName.equal_range(FinalNameKey(plan));
        for (auto other = first; other != last; ++other) {
            if (other->second != &plan) {
                *error = "entries " + NameText(EntryName(other->second->text)) + " and " +
                         NameText(EntryName(plan.text)) + " would both be " + NameText(OemToUtf8(plan.name.name)) +
                         " with --transliterate";
                return false;
            }
        }
        warnings.Warn(plan.name.utf8, plan.name.spelling);
    }
    return true;
}

// The threads that deflate converted entries, started for the first.
class Deflaters {
public:
    WorkQueue* Get() {
        if (!queue_) {
            queue_ = std::make_unique<WorkQueue>(std::max(1u, std::thread::hardware_concurrency()));
        }
        return queue_.get();
    }

private:
    std::unique_ptr<WorkQueue> queue_;
};

bool PlanEntry(std::string_view zip, const ZipEntryPlace& place, const RebuildOptions& options, Deflaters* deflaters,
               EntryPlan* plan, std::string* error) {
    if (!OemNameOf(plan->text, options.transliterate, &plan->name, error)) {
        return false;
    }
    plan->rewritten = place.zip64 || place.convert;
    if (!place.convert) {
        return true;
    }
    const CentralHeader& header = *plan->text.header;
    LocalHeader local = ReadRecord<LocalHeader>(zip, place.local);
    size_t dataStart = place.local + sizeof local + local.nameLength + local.extraLength;
    EntryData data{header.method, header.flags, header.crc32, place.size, zip.substr(dataStart, place.compressedSize)};
    if (!ConvertEntry(data, options.level, deflaters->Get(), &plan->converted, error)) {
        *error = "entry " + NameText(EntryName(plan->text)) + ", compressed with " + MethodName(header.method) + ": " +
                 *error;
        return false;
    }
    return true;
}

// The target of a symbolic link made on Unix (the entry's data, as the
// extractor will read it: stored or deflated by now), up to one byte more
// than the extractor takes; none for any other entry, or data that does not
// decode.
std::optional<std::string> LinkTarget(std::string_view zip, const ZipEntryPlace& place, const EntryPlan& plan) {
    const CentralHeader& header = *plan.text.header;
    bool folder = plan.text.name.ends_with('/') || plan.text.name.ends_with('\\') ||
                  (header.externalAttributes & FOLDER_ATTRIBUTE) != 0;
    WORD hostAttributes = static_cast<WORD>(header.externalAttributes >> 16);
    if (folder || !IsHostLink(hostAttributes, static_cast<BYTE>(header.versionMadeBy >> 8))) {
        return std::nullopt;
    }
    std::string_view data = plan.converted.data;
    uint16_t method = plan.converted.method;
    if (!place.convert) {
        LocalHeader local = ReadRecord<LocalHeader>(zip, place.local);
        data = zip.substr(place.local + sizeof local + local.nameLength + local.extraLength, place.compressedSize);
        method = header.method;
    }
    std::string target;
    if (method == METHOD_STORED) {
        target = data.substr(0, HOST_LINK_TARGET_SIZE);
    } else if (!InflateStart(data, HOST_LINK_TARGET_SIZE, &target)) {
        return std::nullopt;
    }
    return target;
}

}  // namespace

bool RebuildZip(const CheckedZip& archive, uint32_t prefixSize, const RebuildOptions& options, std::string* out,
                PackSummary* summary, std::string* error) {
    std::string_view zip = *archive.zip;
    std::vector<CentralHeader> headers(archive.entries.size());
    std::vector<EntryPlan> plans(archive.entries.size());
    std::vector<Edit> edits;
    Deflaters deflaters;
    for (size_t i = 0; i < archive.entries.size(); i++) {
        const ZipEntryPlace& place = archive.entries[i];
        headers[i] = ReadRecord<CentralHeader>(zip, place.central);
        plans[i].text = EntryTextAt(zip, place.central, &headers[i]);
        if (!PlanEntry(zip, place, options, &deflaters, &plans[i], error)) {
            return false;
        }
        if (plans[i].rewritten || plans[i].name.rewritten) {
            edits.emplace_back();
            if (!LocalEdit(zip, place, plans[i], &edits.back(), error)) {
                return false;
            }
        }
        summary->names.push_back(std::string(plans[i].name.rewritten ? plans[i].name.name : plans[i].text.name));
        summary->linkTargets.push_back(LinkTarget(zip, place, plans[i]));
        summary->converted += place.convert ? 1 : 0;
        summary->zip64 += place.zip64 ? 1 : 0;
    }
    if (!CheckSpelledNames(plans, error)) {
        return false;
    }
    EditedData data(zip, archive.firstLocal, archive.centralStart, std::move(edits));
    if (!data.Sort()) {
        *error = "damaged archive: the local headers of two entries overlap";
        return false;
    }
    out->clear();
    data.AppendTo(out);
    size_t centralStart = out->size();
    std::string central;
    for (size_t i = 0; i < archive.entries.size(); i++) {
        uint32_t localOffset = static_cast<uint32_t>(prefixSize + data.Moved(archive.entries[i].local));
        if (!CentralHeaderFor(archive.entries[i], plans[i], localOffset, &central, error)) {
            return false;
        }
        *out += central;
    }
    // The end record anew: plain counts and offsets, the comment kept.
    EndRecord input = ReadRecord<EndRecord>(zip, archive.endPosition);
    EndRecord end{};
    end.signature = END_SIGNATURE;
    end.diskEntries = static_cast<uint16_t>(archive.entries.size());
    end.totalEntries = end.diskEntries;
    end.centralDirSize = static_cast<uint32_t>(out->size() - centralStart);
    end.centralDirOffset = static_cast<uint32_t>(prefixSize + centralStart);
    end.commentLength = input.commentLength;
    AppendRecord(out, end);
    out->append(zip.substr(archive.endPosition + sizeof end, input.commentLength));
    return true;
}
