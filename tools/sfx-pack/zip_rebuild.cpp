#include "zip_rebuild.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "archive/catalogue.h"
#include "zip_bytes.h"
#include "zip_names.h"

namespace {

// A stretch of the input that the output holds in another form.
struct Edit {
    size_t start;
    size_t length;
    std::string bytes;
};

EntryText TextOf(std::string_view zip, size_t central, const CentralHeader* header) {
    size_t name = central + sizeof *header;
    size_t extra = name + header->nameLength;
    size_t comment = extra + header->extraLength;
    return {header, zip.substr(name, header->nameLength), zip.substr(extra, header->extraLength),
            zip.substr(comment, header->commentLength)};
}

// The local header with the new name, the UTF-8 flag cleared and the
// Unicode path fields dropped; the entry data behind it stays as it is.
Edit RewrittenLocalHeader(std::string_view zip, size_t local, const OemName& name) {
    LocalHeader header = ReadRecord<LocalHeader>(zip, local);
    std::string extra = WithoutUnicodePath(zip.substr(local + sizeof header + header.nameLength, header.extraLength));
    Edit edit{local, sizeof header + header.nameLength + header.extraLength, ""};
    header.flags &= static_cast<uint16_t>(~UTF8_NAME_FLAG);
    header.nameLength = static_cast<uint16_t>(name.name.size());
    header.extraLength = static_cast<uint16_t>(extra.size());
    AppendRecord(&edit.bytes, header);
    edit.bytes += name.name;
    edit.bytes += extra;
    return edit;
}

// The central header as the output holds it, pointing at `localOffset`.
std::string CentralHeaderFor(const EntryText& entry, const OemName& name, uint32_t localOffset) {
    CentralHeader header = *entry.header;
    header.localHeaderOffset = localOffset;
    std::string bytes;
    if (!name.rewritten) {
        AppendRecord(&bytes, header);
        bytes += entry.name;
        bytes += entry.extra;
        bytes += entry.comment;
        return bytes;
    }
    std::string extra = WithoutUnicodePath(entry.extra);
    header.flags &= static_cast<uint16_t>(~UTF8_NAME_FLAG);
    header.nameLength = static_cast<uint16_t>(name.name.size());
    header.extraLength = static_cast<uint16_t>(extra.size());
    header.commentLength = static_cast<uint16_t>(name.comment.size());
    AppendRecord(&bytes, header);
    return bytes + name.name + extra + name.comment;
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

}  // namespace

bool RebuildZip(const CheckedZip& archive, uint32_t prefixSize, std::string* out, std::string* error) {
    std::string_view zip = *archive.zip;
    std::vector<CentralHeader> headers;
    std::vector<OemName> names(archive.entries.size());
    std::vector<Edit> edits;
    headers.reserve(archive.entries.size());
    for (size_t i = 0; i < archive.entries.size(); i++) {
        headers.push_back(ReadRecord<CentralHeader>(zip, archive.entries[i].central));
        if (!OemNameOf(TextOf(zip, archive.entries[i].central, &headers[i]), &names[i], error)) {
            return false;
        }
        if (names[i].rewritten) {
            edits.push_back(RewrittenLocalHeader(zip, archive.entries[i].local, names[i]));
        }
    }
    EditedData data(zip, archive.firstLocal, archive.centralStart, std::move(edits));
    if (!data.Sort()) {
        *error = "damaged archive: the local headers of two entries overlap";
        return false;
    }
    out->clear();
    data.AppendTo(out);
    size_t centralStart = out->size();
    for (size_t i = 0; i < archive.entries.size(); i++) {
        uint32_t localOffset = static_cast<uint32_t>(prefixSize + data.Moved(archive.entries[i].local));
        *out += CentralHeaderFor(TextOf(zip, archive.entries[i].central, &headers[i]), names[i], localOffset);
    }
    size_t endStart = out->size();
    out->append(zip.substr(archive.endPosition));
    Write32(out, endStart + offsetof(EndRecord, centralDirSize), static_cast<uint32_t>(endStart - centralStart));
    Write32(out, endStart + offsetof(EndRecord, centralDirOffset), static_cast<uint32_t>(prefixSize + centralStart));
    return true;
}
