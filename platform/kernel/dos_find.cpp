// The transfer area (1Ah, 2Fh) and find first/next (4Eh, 4Fh).
//
// A search lists its folder once, at find-first, and keeps the matches in a
// small table of searches; the reserved bytes of the caller's transfer area
// say which search it continues. Names are matched with ? and *, without
// regard to case, against both the host name and its 8.3 name, and are
// returned in their 8.3 form.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/attributes.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/dos_services.h"
#include "platform/kernel/file_ops.h"
#include "platform/kernel/host_cache/host_cache.h"
#include "platform/kernel/write_buffers.h"

namespace {

#define SEARCH_SLOTS 16
#define SEARCH_MARK 0xA5

struct Search {
    uint32_t generation;  // 0 for a free slot
    std::string folder;   // host folder searched
    std::vector<ShortEntry> matches;
    size_t next;
};

Search searches[SEARCH_SLOTS];
uint32_t lastGeneration = 0;
int nextSlot = 0;

BYTE defaultTransferArea[128];
char* transferArea = nullptr;

char* TransferArea() { return transferArea != nullptr ? transferArea : reinterpret_cast<char*>(defaultTransferArea); }

std::u32string Folded(std::string_view utf8) {
    std::u32string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t ch;
        if (!DecodeUtf8(utf8, &pos, &ch)) {
            ch = static_cast<unsigned char>(utf8[pos++]);
        }
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)) ch += 0x20;
        out.push_back(ch);
    }
    return out;
}

bool Matches(const std::u32string& pattern, size_t p, const std::u32string& name, size_t n) {
    while (p < pattern.size()) {
        if (pattern[p] == U'*') {
            for (size_t rest = n; rest <= name.size(); ++rest) {
                if (Matches(pattern, p + 1, name, rest)) return true;
            }
            return false;
        }
        if (n >= name.size() || (pattern[p] != U'?' && pattern[p] != name[n])) return false;
        ++p;
        ++n;
    }
    return n == name.size();
}

// A name without a dot is matched as if it ended in one, so that "*.*"
// finds every name and "*." the names without an extension.
bool NameMatches(const std::u32string& pattern, std::string_view name) {
    std::u32string folded = Folded(name);
    if (folded.find(U'.') == std::u32string::npos) folded.push_back(U'.');
    return Matches(pattern, 0, folded, 0) || Matches(pattern, 0, folded.substr(0, folded.size() - 1), 0);
}

bool Wanted(WORD attributes, WORD requested) {
    // Normal files are always found; hidden, system and folders only when asked.
    WORD special = attributes & (_A_HIDDEN | _A_SYSTEM | _A_SUBDIR);
    return (special & ~requested) == 0;
}

void FillResult(const std::string& folder, const ShortEntry& entry, WORD attributes, char* area) {
    DOSFINDDATA result;
    std::memcpy(&result, area, sizeof result);  // keeps the reserved search bytes
    struct stat info;
    std::string host = (folder == "/" ? "" : folder) + "/" + entry.host;
    if (stat(host.c_str(), &info) != 0) std::memset(&info, 0, sizeof info);
    WORD date;
    WORD time;
    PackDosDateTime(info.st_mtime, &date, &time);
    result.attrib = static_cast<BYTE>(attributes);
    result.wr_time = time;
    result.wr_date = date;
    result.size = S_ISDIR(info.st_mode) ? 0 : static_cast<DWORD>(std::min<off_t>(info.st_size, UINT32_MAX));
    std::memset(result.name, 0, sizeof result.name);
    std::memcpy(result.name, entry.shortName.data(), std::min(entry.shortName.size(), sizeof result.name - 1));
    std::memcpy(area, &result, sizeof result);
}

// Hands out the next match of a search, or DOS error 18 at the end.
WORD Deliver(Search* search, char* area) {
    while (search->next < search->matches.size()) {
        const ShortEntry& entry = search->matches[search->next++];
        WORD attributes;
        std::string host = (search->folder == "/" ? "" : search->folder) + "/" + entry.host;
        if (GetDosAttributes(host, &attributes) != 0) continue;  // gone since the listing
        FillResult(search->folder, entry, attributes, area);
        return 0;
    }
    search->generation = 0;
    return DOS_ERROR_NO_MORE_FILES;
}

void MarkArea(char* area, int slot, uint32_t generation) {
    area[0] = static_cast<char>(SEARCH_MARK);
    area[1] = static_cast<char>(slot);
    std::memcpy(area + 2, &generation, sizeof generation);
}

Search* SearchOfArea(const char* area) {
    if (static_cast<BYTE>(area[0]) != SEARCH_MARK || static_cast<BYTE>(area[1]) >= SEARCH_SLOTS) return nullptr;
    uint32_t generation;
    std::memcpy(&generation, area + 2, sizeof generation);
    Search* search = &searches[static_cast<BYTE>(area[1])];
    return generation != 0 && search->generation == generation ? search : nullptr;
}

}  // namespace

WORD ServiceSetTransferArea(DOSREGS* regs, DOSSEGS* segs) {
    transferArea = FarPointer(segs->ds, regs->dx);
    return 0;
}

WORD ServiceGetTransferArea(DOSREGS* regs, DOSSEGS* segs) {
    segs->es = TransferArea();
    regs->bx = 0;
    return 0;
}

WORD ServiceFindFirst(DOSREGS* regs, DOSSEGS* segs) {
    std::string_view path;
    if (!PathArgument(segs->ds, regs->dx, &path)) return DOS_ERROR_PATH_NOT_FOUND;
    DosPath parsed;
    if (!ParseDosPath(path, CurrentDrive(), DriveAt(0), &parsed)) return DOS_ERROR_PATH_NOT_FOUND;
    // A root alone names no entry of any folder: DOS does not find it.
    if (parsed.components.empty()) return DOS_ERROR_PATH_NOT_FOUND;
    HostPath folder;
    if (WORD error = ResolveDosFolder(parsed, parsed.components.size() - 1, &folder)) return error;
    std::u32string pattern = Folded(parsed.components.back());

    int slot = nextSlot;
    nextSlot = (nextSlot + 1) % SEARCH_SLOTS;
    Search& search = searches[slot];
    search.generation = ++lastGeneration == 0 ? ++lastGeneration : lastGeneration;
    search.folder = folder.host;
    search.matches.clear();
    search.next = 0;
    std::string prefix = folder.host == "/" ? "" : folder.host;
    for (const ShortEntry& entry : ShortNamesInFolder(folder.host)) {
        if (!NameMatches(pattern, entry.host) && !NameMatches(pattern, OemToUtf8(entry.shortName))) continue;
        WORD attributes;
        if (GetDosAttributes(prefix + "/" + entry.host, &attributes) != 0 || !Wanted(attributes, regs->cx)) continue;
        search.matches.push_back(entry);
    }
    char* area = TransferArea();
    MarkArea(area, slot, search.generation);
    WORD error = Deliver(&search, area);
    return error == DOS_ERROR_NO_MORE_FILES ? DOS_ERROR_FILE_NOT_FOUND : error;
}

WORD ServiceFindNext(DOSREGS*, DOSSEGS*) {
    FlushAllWrites();  // sizes as written
    char* area = TransferArea();
    Search* search = SearchOfArea(area);
    if (search == nullptr) return DOS_ERROR_NO_MORE_FILES;
    return Deliver(search, area);
}

void ResetFindState() {
    for (Search& search : searches) search = Search{};
    transferArea = nullptr;
}
