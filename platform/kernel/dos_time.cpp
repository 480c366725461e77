// 5700h/5701h: a file's date and time by handle, in DOS packed form and in
// local time.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/kernel/dos_services.h"
#include "platform/kernel/file_ops.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/write_buffers.h"

namespace {

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

long OffsetAt(time_t when) {
    struct tm local;
    return localtime_r(&when, &local) != nullptr ? local.tm_gmtoff : 0;
}

bool ShowsAs(time_t when, const struct tm& wanted) {
    struct tm local;
    if (localtime_r(&when, &local) == nullptr) return false;
    return local.tm_year == wanted.tm_year && local.tm_mon == wanted.tm_mon && local.tm_mday == wanted.tm_mday &&
           local.tm_hour == wanted.tm_hour && local.tm_min == wanted.tm_min && local.tm_sec == wanted.tm_sec;
}

// The moment a valid local time stands for. mktime would look at the zone
// file again on every call; the zone's offsets a day before and a day after
// give the moment at once. A time that a change of offset skips or repeats
// is left to mktime.
time_t MomentOfLocalTime(struct tm* local) {
    time_t asUniversal = static_cast<time_t>(DaysFromCivil(1900 + local->tm_year, local->tm_mon + 1, local->tm_mday) *
                                                 86400 +
                                             local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec);
    time_t before = asUniversal - OffsetAt(asUniversal - 86400);
    time_t after = asUniversal - OffsetAt(asUniversal + 86400);
    bool beforeFits = ShowsAs(before, *local);
    bool afterFits = after != before && ShowsAs(after, *local);
    if (beforeFits != afterFits) return beforeFits ? before : after;
    return mktime(local);
}

}  // namespace

void PackDosDateTime(time_t when, WORD* date, WORD* time) {
    struct tm local;
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        *date = (1 << 5) | 1;  // 1980-01-01 00:00:00
        *time = 0;
        return;
    }
    if (local.tm_year > 207) {
        *date = static_cast<WORD>((127 << 9) | (12 << 5) | 31);  // 2107-12-31 23:59:58
        *time = static_cast<WORD>((23 << 11) | (59 << 5) | 29);
        return;
    }
    *date = static_cast<WORD>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    *time = static_cast<WORD>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

time_t UnpackDosDateTime(WORD date, WORD time) {
    struct tm local = {};
    local.tm_year = 80 + (date >> 9);
    int month = std::clamp((date >> 5) & 0x0F, 1, 12);
    local.tm_mon = month - 1;
    local.tm_mday = std::clamp(date & 0x1F, 1, DaysInMonth(1900 + local.tm_year, month));
    local.tm_hour = std::min(time >> 11, 23);
    local.tm_min = std::min((time >> 5) & 0x3F, 59);
    local.tm_sec = std::min((time & 0x1F) * 2, 58);
    local.tm_isdst = -1;
    return MomentOfLocalTime(&local);
}

WORD ServiceDateTime(DOSREGS* regs) {
    BYTE which = LOBYTE(regs->ax);
    if (which > 1) return DOS_ERROR_INVALID_FUNCTION;
    int fd = HandleDescriptor(static_cast<int16_t>(regs->bx));
    if (fd < 0) return DOS_ERROR_INVALID_HANDLE;
    FlushWritesToFileOf(static_cast<int16_t>(regs->bx));  // else a later write would move the date
    if (which == 1) {
        // A file reached through a link, or one that has other names, keeps its date.
        if (!HandleOnOwnFile(static_cast<int16_t>(regs->bx))) return DOS_ERROR_ACCESS_DENIED;
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;  // the access time stays
        times[1].tv_sec = UnpackDosDateTime(regs->dx, regs->cx);
        times[1].tv_nsec = 0;
        if (futimens(fd, times) != 0) return DosErrorFromErrno(errno);
        return 0;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) return DosErrorFromErrno(errno);
    PackDosDateTime(info.st_mtime, &regs->dx, &regs->cx);
    return 0;
}
