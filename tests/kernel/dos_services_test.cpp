/*
 * Drives the DOS services for folders, deletion, attributes, file times and short names through
 * DOS3Call, as a program would, with arguments in registers and an error shown by a result of 1
 * and a code in ax. Many results are then checked on the host with stat, getxattr or
 * std::filesystem, so that a service is not judged by its own answers alone. Tests that need
 * extended attributes probe for them first. The last test calls the date conversion directly and
 * compares it with mktime over a range of dates.
 */
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "kernel_fixture.h"
#include "platform/kernel/dos_services.h"

class DosServices : public KernelTest {
protected:
    // Function 4300h returns the attributes in cx. A failed call is recorded as a test failure,
    // but the caller still gets a value and goes on.
    WORD Attributes(const char* path) {
        DOSREGS regs = {};
        EXPECT_EQ(CallWithPath(0x4300, path, &regs), 0) << path;
        return regs.cx;
    }

    // Reads the stored text straight from the host, past the service. A missing attribute, for
    // which getxattr gives -1, comes back as an empty string.
    std::string StoredAttribute(const std::string& relative) {
        char text[32] = {};
        ssize_t length = getxattr(Host(relative).c_str(), "user.DOSATTRIB", text, sizeof text - 1);
        return length > 0 ? std::string(text, static_cast<size_t>(length)) : "";
    }

    // Support depends on the file system, so a real write is tried. It leaves a file named "probe"
    // in the root of C:.
    bool XattrsWork() {
        WriteHostFile("probe", "");
        return setxattr(Host("probe").c_str(), "user.probe", "1", 1, 0) == 0;
    }
};

TEST_F(DosServices, Folders) {
    EXPECT_EQ(CallPath(0x3900, "C:\\OUT"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Host("OUT")));
    DOSREGS regs = {};
    EXPECT_EQ(CallWithPath(0x3900, "C:\\out", &regs), 1);  // exists, in any case
    // 5 is "access denied", for a name already taken; a missing parent gives 3, "path not found",
    // below.
    EXPECT_EQ(regs.ax, 5);
    EXPECT_EQ(CallWithPath(0x3900, "C:\\NO\\SUCH", &regs), 1);
    EXPECT_EQ(regs.ax, 3);
    EXPECT_EQ(CallPath(0x7139, "C:\\OUT\\Long folder name"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Host("OUT/Long folder name")));
    EXPECT_EQ(CallPath(0x3900, "C:\\OUT\\"), 1);  // the trailing backslash names OUT itself
    // Wildcards make no name, for either service.
    for (WORD service : std::initializer_list<WORD>{0x3900, 0x7139}) {
        for (const char* name : {"C:\\A?B", "C:\\*", "C:\\OUT\\x*y"}) {
            regs = {};
            EXPECT_EQ(CallWithPath(service, name, &regs), 1) << name;
            EXPECT_EQ(regs.ax, 3) << name;
        }
    }
    // The host itself would accept this name, so the refusal has to come from the service.
    EXPECT_FALSE(std::filesystem::exists(Host("A?B")));

    // Drive selection and current folders.
    regs = {};
    regs.ax = 0x0E00;
    // Function 0Eh counts drives from 0 for A, so 2 selects C:. It answers with the number of
    // drives in al.
    regs.dx = 2;
    EXPECT_EQ(DOS3Call(&regs, nullptr), 0);
    EXPECT_EQ(LOBYTE(regs.ax), 26);
    regs = {};
    regs.ax = 0x1900;
    DOS3Call(&regs, nullptr);
    EXPECT_EQ(LOBYTE(regs.ax), 2);
    regs = {};
    regs.ax = 0x0E00;
    regs.dx = 16;  // Q: has no folder behind it: passed over
    DOS3Call(&regs, nullptr);
    regs.ax = 0x1900;
    DOS3Call(&regs, nullptr);
    EXPECT_EQ(LOBYTE(regs.ax), 2);

    char folder[64];
    // Function 47h counts drives from 1 and keeps 0 for the current one, unlike 0Eh: C: is 3 here
    // and 2 there, Q: is 17 here and 16 there.
    auto currentFolder = [&](BYTE drive) {
        DOSREGS r = {};
        r.ax = 0x4700;
        r.dx = drive;
        DOSSEGS s = {nullptr, folder};
        // The filler removes the previous answer, so the service has to write its own terminator,
        // even for the empty path of a root.
        std::memset(folder, 'x', sizeof folder);
        return DOS3Call(&r, &s) ? std::string("error") : std::string(folder);
    };
    EXPECT_EQ(currentFolder(0), "");  // at the root
    EXPECT_EQ(CallPath(0x3B00, "c:/out/LONG FOLDER NAME"), 0);
    // The answer has neither drive nor leading backslash, and gives the folder's spelling on the
    // host, not the one used to enter it.
    EXPECT_EQ(currentFolder(3), "OUT\\Long folder name");
    EXPECT_EQ(currentFolder(0), "OUT\\Long folder name");
    EXPECT_EQ(CallPath(0x3B00, "..\\.."), 0);
    EXPECT_EQ(currentFolder(0), "");
    EXPECT_EQ(CallPath(0x3B00, "C:\\NOWHERE"), 1);
    EXPECT_EQ(currentFolder(17), "error");  // Q:
    EXPECT_EQ(CallPath(0x3B00, "OUT"), 0);
    WriteHostFile("OUT/inside.txt", "relative");
    // A bare name is looked up in the current folder, which is now OUT.
    int16_t handle = DosOpen("inside.txt");
    EXPECT_GE(handle, 0);
    DosCloseHandle(handle);

    regs = {};
    // OUT still holds the long-named folder and inside.txt.
    EXPECT_EQ(CallWithPath(0x3A00, "C:\\OUT", &regs), 1);  // not empty
    EXPECT_EQ(CallPath(0x3A00, "C:\\OUT\\LONG FOLDER NAME"), 0);
    // The root of a drive cannot be removed.
    EXPECT_EQ(CallPath(0x3A00, "C:\\"), 1);
}

TEST_F(DosServices, DeleteFile) {
    std::filesystem::create_directories(Host("dir"));
    WriteHostFile("gone.txt", "x");
    DOSREGS regs = {};
    EXPECT_EQ(CallWithPath(0x4100, "C:\\DIR", &regs), 1);
    EXPECT_EQ(regs.ax, 5);
    EXPECT_TRUE(std::filesystem::is_directory(Host("dir")));
    EXPECT_EQ(CallWithPath(0x4100, "C:\\missing", &regs), 1);
    EXPECT_EQ(regs.ax, 2);
    regs = {};
    regs.cx = 0x0025;
    // In the long-name delete, si 0 means that the name is taken without wildcards.
    regs.si = 0;
    EXPECT_EQ(CallWithPath(0x7141, "C:\\GONE.TXT", &regs), 0);
    EXPECT_FALSE(std::filesystem::exists(Host("gone.txt")));
    regs = {};
    regs.cx = 0x0025;
    EXPECT_EQ(CallWithPath(0x7141, "C:\\DIR", &regs), 1);
}

TEST_F(DosServices, Attributes) {
    std::filesystem::create_directories(Host("dir"));
    WriteHostFile("file.txt", "x");
    EXPECT_EQ(Attributes("C:\\FILE.TXT"), _A_ARCH);  // as DOS gives a new file
    EXPECT_EQ(Attributes("C:\\DIR"), _A_SUBDIR);

    EXPECT_EQ(CallPath(0x4301, "C:\\FILE.TXT", _A_RDONLY | _A_HIDDEN), 0);
    struct stat info;
    ASSERT_EQ(stat(Host("file.txt").c_str(), &info), 0);
    // Read-only on the DOS side clears the write bits of owner, group and others on the host.
    EXPECT_EQ(info.st_mode & 0222, 0u);
    if (XattrsWork()) {
        // 1 for read-only plus 2 for hidden. The new value replaces the old one, so the archive
        // bit is gone.
        EXPECT_EQ(StoredAttribute("file.txt"), "0x3");
        EXPECT_EQ(Attributes("C:\\FILE.TXT"), _A_RDONLY | _A_HIDDEN);
        EXPECT_EQ(CallPath(0x4301, "C:\\DIR", _A_SYSTEM | _A_HIDDEN), 0);
        // The folder bit was not in the value set: it is added for a folder whatever attributes
        // are stored.
        EXPECT_EQ(Attributes("C:\\DIR"), _A_SUBDIR | _A_SYSTEM | _A_HIDDEN);
    }
    // Setting attributes without the read-only bit has to give back the write permission taken
    // away above.
    EXPECT_EQ(CallPath(0x4301, "C:\\FILE.TXT", _A_ARCH), 0);
    ASSERT_EQ(stat(Host("file.txt").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & 0200, 0u);  // the owner may write again
    EXPECT_EQ(Attributes("C:\\FILE.TXT") & _A_RDONLY, 0);

    DOSREGS regs = {};
    // The volume label bit cannot be given to a file, and the call fails with 5.
    regs.cx = _A_VOLID;
    EXPECT_EQ(CallWithPath(0x4301, "C:\\FILE.TXT", &regs), 1);
    EXPECT_EQ(regs.ax, 5);
    regs = {};
    EXPECT_EQ(CallWithPath(0x4300, "C:\\NONE.TXT", &regs), 1);
    EXPECT_EQ(regs.ax, 2);
    EXPECT_EQ(CallPath(0x4301, "C:\\DIR", _A_NORMAL), 0);
    EXPECT_EQ(Attributes("C:\\DIR"), _A_SUBDIR);  // a folder stays a folder
}

// Extended attributes go only to a file its user may write (the superuser
// aside): hidden and system stay with a file that is or becomes read-only,
// whichever way its attributes are given. The superuser runs the calls as
// an ordinary user.
TEST_F(DosServices, AnOrdinaryUserKeepsTheBitsOfReadOnlyFiles) {
    if (!XattrsWork()) GTEST_SKIP() << "no extended attributes here";
    WriteHostFile("old.txt", "x");
    // Returns a description of the first failure instead of using EXPECT: the calls may run in a
    // child process, whose recorded expectations would not reach this one. An empty string means
    // success.
    auto calls = [this]() -> std::string {
        const WORD hiddenReadOnly = _A_RDONLY | _A_HIDDEN | _A_ARCH;
        if (CallPath(0x4301, "C:\\OLD.TXT", hiddenReadOnly) != 0) return "4301 on a file refused";
        if (Attributes("C:\\OLD.TXT") != hiddenReadOnly) return "a file made read-only lost its bits";
        // The file is already read-only here, so the service has to get past the missing write
        // permission to store the new bits, and then leave the file read-only.
        if (CallPath(0x4301, "C:\\OLD.TXT", _A_RDONLY | _A_SYSTEM) != 0) return "4301 on a read-only file refused";
        if (Attributes("C:\\OLD.TXT") != (_A_RDONLY | _A_SYSTEM)) return "a read-only file lost its new bits";
        struct stat info;
        if (stat(Host("old.txt").c_str(), &info) != 0 || (info.st_mode & 0222) != 0) return "no longer read-only";

        DOSREGS regs = {};
        regs.cx = _A_RDONLY | _A_HIDDEN;
        if (CallWithPath(0x3C00, "C:\\BORN.TXT", &regs) != 0) return "3C refused";
        DosCloseHandle(static_cast<int16_t>(regs.ax));
        // Creation was asked for read-only and hidden; the archive bit is added to a new file, so
        // all three are read back.
        if (Attributes("C:\\BORN.TXT") != hiddenReadOnly) return "a file created read-only lost its bits";

        regs = {};
        // Created with cx 0, then made read-only and hidden after it is closed: the third way in
        // which a file gets these bits.
        if (CallWithPath(0x3C00, "C:\\WRITTEN.TXT", &regs) != 0) return "3C refused";
        DosCloseHandle(static_cast<int16_t>(regs.ax));
        if (CallPath(0x4301, "C:\\WRITTEN.TXT", hiddenReadOnly) != 0) return "4301 on the file just written refused";
        if (Attributes("C:\\WRITTEN.TXT") != hiddenReadOnly) return "the file just written lost its bits";
        return "";
    };
    if (geteuid() != 0) {
        EXPECT_EQ(calls(), "");
        return;
    }
    // The user number that Linux systems commonly give to "nobody".
    const uid_t nobody = 65534;
    // The exit test runs in a child process, so the change of user does not affect the tests that
    // follow. The order matters: ownership of the folder and the file is handed over while still
    // the superuser, and the group is changed before the user, because an ordinary user may do
    // neither. Exit code 2 marks a failed change of user, 1 a failed call.
    EXPECT_EXIT(
        {
            if (chown(root.c_str(), nobody, nobody) != 0 || chown(Host("old.txt").c_str(), nobody, nobody) != 0 ||
                setgid(nobody) != 0 || setuid(nobody) != 0) {
                std::fprintf(stderr, "cannot become an ordinary user\n");
                std::exit(2);
            }
            std::string failure = calls();
            std::fprintf(stderr, "%s\n", failure.c_str());
            std::exit(failure.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(DosServices, DateAndTimeRoundTrip) {
    WriteHostFile("dated.txt", "x");
    int16_t handle = DosOpen("C:\\DATED.TXT");
    ASSERT_GE(handle, 0);
    // 2021-07-14 13:45:30 local time.
    WORD date = static_cast<WORD>(((2021 - 1980) << 9) | (7 << 5) | 14);
    // A time packs hours, minutes and two-second units: 13, 45 and 15 give 6DAFh. The date above
    // packs years since 1980, month and day: 41, 7 and 14 give 52EEh. Seconds have to be even to
    // survive the round trip.
    WORD time = static_cast<WORD>((13 << 11) | (45 << 5) | (30 / 2));
    DOSREGS regs = {};
    regs.ax = 0x5701;
    regs.bx = static_cast<WORD>(handle);
    regs.cx = time;
    regs.dx = date;
    EXPECT_EQ(DOS3Call(&regs, nullptr), 0);
    regs = {};
    regs.ax = 0x5700;
    regs.bx = static_cast<WORD>(handle);
    EXPECT_EQ(DOS3Call(&regs, nullptr), 0);
    EXPECT_EQ(regs.cx, time);
    EXPECT_EQ(regs.dx, date);

    struct stat info;
    // The host's own time is checked too, since a mistake made alike in setting and getting would
    // cancel out above.
    ASSERT_EQ(stat(Host("dated.txt").c_str(), &info), 0);
    struct tm local;
    localtime_r(&info.st_mtime, &local);
    // struct tm counts years from 1900 and months from 0, so 121 and 6 are July 2021.
    EXPECT_EQ(local.tm_year, 121);
    EXPECT_EQ(local.tm_mon, 6);
    EXPECT_EQ(local.tm_mday, 14);
    EXPECT_EQ(local.tm_hour, 13);
    EXPECT_EQ(local.tm_min, 45);
    EXPECT_EQ(local.tm_sec, 30);

    // Zero date and time: the earliest DOS moment, 1980-01-01 00:00:00.
    regs = {};
    regs.ax = 0x5701;
    regs.bx = static_cast<WORD>(handle);
    EXPECT_EQ(DOS3Call(&regs, nullptr), 0);
    // Just ax is reloaded: this and the following calls rely on bx still holding the handle.
    regs.ax = 0x5700;
    EXPECT_EQ(DOS3Call(&regs, nullptr), 0);
    EXPECT_EQ(regs.dx, (1 << 5) | 1);
    EXPECT_EQ(regs.cx, 0);
    // Out-of-range fields are taken as the nearest valid ones: 31 February.
    regs.ax = 0x5701;
    regs.dx = static_cast<WORD>(((2001 - 1980) << 9) | (2 << 5) | 31);
    // Hour 31, minute 63 and 31 two-second units come back as 23, 59 and 29, that is 23:59:58. The
    // day becomes 28, as 2001 is not a leap year.
    regs.cx = static_cast<WORD>((31 << 11) | (63 << 5) | 31);
    EXPECT_EQ(DOS3Call(&regs, nullptr), 0);
    regs.ax = 0x5700;
    EXPECT_EQ(DOS3Call(&regs, nullptr), 0);
    EXPECT_EQ(regs.dx, ((2001 - 1980) << 9) | (2 << 5) | 28);
    EXPECT_EQ(regs.cx, (23 << 11) | (59 << 5) | 29);
    EXPECT_EQ(DosCloseHandle(handle), 0);

    regs = {};
    regs.ax = 0x5700;
    regs.bx = static_cast<WORD>(handle);
    EXPECT_EQ(DOS3Call(&regs, nullptr), 1);
    // 6 is "invalid handle": the number was closed just before.
    EXPECT_EQ(regs.ax, 6);
}

TEST_F(DosServices, ShortPathNamesOpenTheSameFile) {
    std::filesystem::create_directories(Host("Program Files/docs"));
    WriteHostFile("Program Files/docs/Read me first.text", "long");
    WriteHostFile("Program Files/docs/readme.txt", "short");
    // Both long names shorten to README and TEX once the spaces are gone, so the number after the
    // tilde tells them apart. readme.txt already fits 8.3 and is just put in upper case.
    WriteHostFile("Program Files/docs/Read me second.text", "second");
    struct Case {
        const char* path;
        const char* shortPath;
        const char* content;
    } cases[] = {
        {"C:\\Program Files\\docs\\Read me first.text", "C:\\PROGRA~1\\DOCS\\README~1.TEX", "long"},
        {"c:/program files/DOCS/read me second.text", "C:\\PROGRA~1\\DOCS\\README~2.TEX", "second"},
        {"C:\\Program Files\\docs\\readme.txt", "C:\\PROGRA~1\\DOCS\\README.TXT", "short"},
    };
    for (const Case& c : cases) {
        char out[260] = "untouched";
        DOSREGS regs = {};
        regs.ax = 0x7160;
        // cx 1 asks function 7160h for the short form. The first segment pointer receives it, the
        // second gives the source path.
        regs.cx = 0x0001;
        DOSSEGS segs = {out, const_cast<char*>(c.path)};
        ASSERT_EQ(DOS3Call(&regs, &segs), 0) << c.path;
        EXPECT_STREQ(out, c.shortPath);
        // Opening the returned path and comparing the contents shows that the alias leads to the
        // right one of the similar names.
        int16_t handle = DosOpen(out);
        ASSERT_GE(handle, 0) << out;
        char buffer[16] = {};
        EXPECT_EQ(_read(handle, buffer, sizeof buffer - 1), static_cast<int16_t>(std::strlen(c.content)));
        EXPECT_STREQ(buffer, c.content);
        DosCloseHandle(handle);
    }
    char out[260] = "";
    DOSREGS regs = {};
    regs.ax = 0x7160;
    regs.cx = 0x0001;
    // The folder exists and the file does not: a short path is given for existing names alone.
    DOSSEGS segs = {out, const_cast<char*>("C:\\Program Files\\missing.txt")};
    EXPECT_EQ(DOS3Call(&regs, &segs), 1);
    regs = {};
    regs.ax = 0x7160;
    regs.cx = 0x0001;
    segs = {out, const_cast<char*>("C:\\")};
    EXPECT_EQ(DOS3Call(&regs, &segs), 0);
    EXPECT_STREQ(out, "C:\\");
}

TEST_F(DosServices, UnknownFunctions) {
    // These include a long-name function and an unknown subfunction of 43h, whose subfunctions 0
    // and 1 do exist. All must fail with code 1 and the carry flag set, without needing the
    // segment pointers, which are null.
    for (WORD ax : std::initializer_list<WORD>{0x0000, 0x6C00, 0x7147, 0x4302}) {
        DOSREGS regs = {};
        regs.ax = ax;
        EXPECT_EQ(DOS3Call(&regs, nullptr), 1) << ax;
        EXPECT_EQ(regs.ax, 1) << ax;
        EXPECT_EQ(regs.cflag, 1);
    }
}

// DOS dates and times are local times: in a zone with summer time, every
// one of them, those around the changes of offset included, stands for the
// moment mktime gives.
TEST(DosTime, LocalTimesAsMktimeReadsThem) {
    const char* saved = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text getenv points to. Afterwards `saved`
    // serves just to tell an unset variable from an empty one.
    std::string previous = saved != nullptr ? saved : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // central Europe, no zone file needed
    tzset();
    int checked = 0;
    for (int year : {1980, 1996, 2021, 2038, 2107}) {
        for (int month : {1, 3, 6, 10, 12}) {
            // March and October hold the changes of offset, so all their days are tried; the other
            // months take days 1, 11, 21 and 31.
            for (int day = 1; day <= 31; day += (month == 3 || month == 10) ? 1 : 10) {
                for (int half = 0; half < 48; ++half) {
                    WORD date = static_cast<WORD>(((year - 1980) << 9) | (month << 5) | day);
                    // Half 5 is 2:30, a time that is skipped on the last Sunday of March and
                    // occurs twice on the last Sunday of October. The 7 stands for the 14 seconds
                    // set below.
                    WORD time = static_cast<WORD>(((half / 2) << 11) | ((half % 2) * 30 << 5) | 7);
                    struct tm local = {};
                    local.tm_year = year - 1900;
                    local.tm_mon = month - 1;
                    local.tm_mday = day;
                    local.tm_hour = half / 2;
                    local.tm_min = (half % 2) * 30;
                    local.tm_sec = 14;
                    // -1 leaves it to mktime to decide whether summer time applies.
                    local.tm_isdst = -1;
                    time_t expected = mktime(&local);
                    // mktime turns an impossible date into a real one, so 31 June comes back as 1
                    // July and is passed over.
                    if (local.tm_mday != day) continue;  // no such day in that month
                    EXPECT_EQ(UnpackDosDateTime(date, time), expected)
                        << year << "-" << month << "-" << day << " " << half / 2 << ":" << (half % 2) * 30;
                    ++checked;
                }
            }
        }
    }
    // Guards against the skip above swallowing the test: 73 days a year, 48 times a day, over five
    // years make 17520 checks.
    EXPECT_GT(checked, 10000);
    if (saved != nullptr) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Makes the C library take up the restored zone, so that later tests see the original local
    // time.
    tzset();
}
