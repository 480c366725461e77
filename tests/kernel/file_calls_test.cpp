/*
 * Drives the file calls in three forms, the `_l` functions, the `_open` group and `DOS3Call` with
 * its registers, and compares the results with real files on the host. A path under `C:\` and the
 * same name given to `Host`, `WriteHostFile` or `ReadHostFile` reach one file, so a test can act
 * on one side and check on the other. Failure looks different in each form: `HFILE_ERROR`, -1, or
 * a return of 1 with a code left in `ax`. The later tests mix handles, seeks, dates, refused bytes
 * and process exit with writes that may still be waiting in memory.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/kernel/handles.h"

class FileCalls : public KernelTest {};

TEST_F(FileCalls, AnsiAndOemNamesReachTheSameHostFile) {
    std::filesystem::create_directories(Host("OUT"));
    // A hex escape takes in every hex digit that follows it. Here `t` and `.` end it, so the
    // literal needs no splitting; a name with a letter from a to f after the accent would.
    HFILE file = _lcreat("C:\\OUT\\\xE9t\xE9.txt", 0);  // "été.txt" in Windows-1252
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_GE(file, FIRST_FILE_HANDLE);
    EXPECT_EQ(_lwrite(file, "hello world", 11), 11);
    // Position 6 is the `w`, so the five bytes cover "world" exactly and the length stays 11.
    EXPECT_EQ(_llseek(file, 6, 0), 6);
    EXPECT_EQ(_lwrite(file, "WORLD", 5), 5);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadHostFile("OUT/été.txt"), "hello WORLD");

    int16_t handle = DosOpen("c:\\out\\\x82T\x82.TXT");  // the OEM form, other case
    ASSERT_GE(handle, FIRST_FILE_HANDLE);
    // Zeroed and larger than the file: the 11 bytes read are followed by a zero, which
    // `EXPECT_STREQ` needs.
    char buffer[32] = {};
    DOSREGS regs = {};
    // `ax` carries the function in and the byte count out, so it has to be set again before
    // another call.
    regs.ax = 0x3F00;
    regs.bx = static_cast<WORD>(handle);
    regs.cx = sizeof buffer;
    DOSSEGS segs = {nullptr, buffer};
    EXPECT_EQ(DOS3Call(&regs, &segs), 0);
    EXPECT_EQ(regs.ax, 11);
    EXPECT_STREQ(buffer, "hello WORLD");
    EXPECT_EQ(DosCloseHandle(handle), 0);

    file = _lopen("C:\\OUT\\\xC9T\xC9.TXT", OF_READ);  // "ÉTÉ.TXT"
    ASSERT_NE(file, HFILE_ERROR);
    // Five back from the end of 11 bytes is 6. The first read then gets the 5 bytes left, and the
    // next one returns 0: the end of the file is not an error.
    EXPECT_EQ(_llseek(file, -5, 2), 6);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 5u);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0u);
    EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(HFILE_ERROR));  // opened for reading
    EXPECT_EQ(_llseek(file, -1, 0), HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(FileCalls, RunTimeCalls) {
    WriteHostFile("data.bin", "0123456789");
    int16_t handle = _open("C:\\DATA.BIN", _O_RDONLY | _O_BINARY);
    ASSERT_GE(handle, FIRST_FILE_HANDLE);
    int16_t second = _open("C:\\data.bin", _O_RDONLY);  // a file can be opened many times
    ASSERT_GE(second, FIRST_FILE_HANDLE);
    EXPECT_NE(second, handle);
    char buffer[8] = {};
    EXPECT_EQ(_lseek(handle, 4, 0), 4);
    EXPECT_EQ(_read(handle, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "456");
    // A move of 0 from the current place only reports it: 4 from the seek plus 3 read is 7.
    EXPECT_EQ(_lseek(handle, 0, 1), 7);
    // Each open has its own position: this handle starts at 0 although the first stands at 7.
    EXPECT_EQ(_read(second, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "01");
    EXPECT_EQ(_close(handle), 0);
    // No open comes between the two closes, so the number cannot have been given out again and
    // must be refused.
    EXPECT_EQ(_close(handle), -1);
    EXPECT_EQ(_read(handle, buffer, 1), -1);
    EXPECT_EQ(_close(second), 0);

    EXPECT_EQ(_open("C:\\missing.bin", _O_RDONLY | _O_BINARY), -1);
    EXPECT_EQ(_open("C:\\data.bin", 0x0100 /* create */), -1);
    EXPECT_EQ(_open("C:\\", _O_RDONLY | _O_BINARY), -1);  // a folder
    int16_t writer = _open("C:\\data.bin", _O_WRONLY | _O_BINARY);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(_read(writer, buffer, 1), -1);
    EXPECT_EQ(_close(writer), 0);
}

TEST_F(FileCalls, ReadOnlyFilesRefuseCreationAndDeletion) {
    HFILE file = _lcreat("C:\\locked.txt", 1);  // read-only after creation
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "kept", 4), 4u);  // the new handle still writes
    EXPECT_EQ(_lclose(file), 0);
    struct stat info;
    ASSERT_EQ(stat(Host("locked.txt").c_str(), &info), 0);
    // 0222 covers the write bits of owner, group and others; none may be left.
    EXPECT_EQ(info.st_mode & 0222, 0u);

    // Refused even when the host would let us (as root) write.
    EXPECT_EQ(_lcreat("C:\\LOCKED.TXT", 0), HFILE_ERROR);
    EXPECT_EQ(_lopen("C:\\LOCKED.TXT", OF_WRITE), HFILE_ERROR);
    DOSREGS regs = {};
    EXPECT_EQ(CallWithPath(0x4100, "C:\\LOCKED.TXT", &regs), 1);
    EXPECT_EQ(regs.ax, 5);
    // A creation that got through would have emptied the file, so the old content shows that the
    // refusal came before any change.
    EXPECT_EQ(ReadHostFile("locked.txt"), "kept");

    // The attribute has to be cleared first; the same deletion was refused just above while it was
    // set.
    EXPECT_EQ(CallPath(0x4301, "C:\\LOCKED.TXT", _A_NORMAL), 0);
    EXPECT_EQ(CallPath(0x4100, "C:\\LOCKED.TXT"), 0);
    EXPECT_FALSE(std::filesystem::exists(Host("locked.txt")));
    EXPECT_EQ(_lcreat("C:\\x.txt", 4), HFILE_ERROR);  // not an _lcreat attribute
}

TEST_F(FileCalls, ZeroByteWriteCutsTheFile) {
    WriteHostFile("cut.txt", "0123456789");
    HFILE file = _lopen("C:\\cut.txt", OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_llseek(file, 4, 0), 4);
    // The cut falls at the current position, not at the start: after the seek to 4, the ten bytes
    // shrink to "0123".
    EXPECT_EQ(_lwrite(file, "", 0), 0u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadHostFile("cut.txt"), "0123");
}

TEST_F(FileCalls, HandleExhaustionAndInvalidHandles) {
    WriteHostFile("one.txt", "1");
    std::vector<int16_t> handles;
    for (;;) {
        int16_t handle = _open("C:\\one.txt", _O_RDONLY | _O_BINARY);
        if (handle < 0) break;
        handles.push_back(handle);
        // Ends the loop should the layer never refuse an open.
        ASSERT_LE(handles.size(), static_cast<size_t>(HANDLE_LIMIT));
    }
    // Numbers below `FIRST_FILE_HANDLE` are not given to files, so the room is the difference. The
    // count holds only if no file is open when the loop starts.
    EXPECT_EQ(handles.size(), static_cast<size_t>(HANDLE_LIMIT - FIRST_FILE_HANDLE));
    DOSREGS regs = {};
    EXPECT_EQ(CallWithPath(0x3D00, "C:\\one.txt", &regs), 1);
    EXPECT_EQ(regs.ax, 4);  // too many open files
    EXPECT_EQ(_lcreat("C:\\two.txt", 0), HFILE_ERROR);
    // One freed handle must be enough for one more open. The new one takes its place in the vector
    // so that the loop below closes them all.
    EXPECT_EQ(_close(handles.back()), 0);
    handles.pop_back();
    int16_t again = _open("C:\\one.txt", _O_RDONLY | _O_BINARY);
    EXPECT_GE(again, 0);
    handles.push_back(again);
    for (int16_t handle : handles) EXPECT_EQ(_close(handle), 0);

    char buffer[4];
    // Runs after everything is closed, so none of these numbers can belong to a file opened above.
    for (int16_t bad : std::initializer_list<int16_t>{0, 1, 4, 99, -1, 300}) {
        EXPECT_EQ(_lclose(bad), HFILE_ERROR) << bad;
        EXPECT_EQ(_lread(bad, buffer, 4), static_cast<UINT>(HFILE_ERROR)) << bad;
        EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR) << bad;
        // Cleared on each round because the call before left its error code in `ax`.
        regs = {};
        regs.ax = 0x3E00;
        regs.bx = static_cast<WORD>(bad);
        EXPECT_EQ(DOS3Call(&regs, nullptr), 1);
        EXPECT_EQ(regs.ax, 6) << bad;
    }
}

// Small writes are gathered into large ones; every call of the layer still
// sees the file as written.
TEST_F(FileCalls, GatheredWritesAreSeenByEveryCall) {
    HFILE file = _lcreat("C:\\pieces.bin", 0);
    ASSERT_NE(file, HFILE_ERROR);
    HFILE early = _lopen("C:\\pieces.bin", OF_READ);  // open before anything is written
    ASSERT_NE(early, HFILE_ERROR);
    std::string expected;
    // Twenty pieces of 5000 bytes, "a" to "t", make 100000 bytes: more than 16 bits can count, so
    // the positions checked below need the full `LONG`.
    for (int piece = 0; piece < 20; ++piece) {
        std::string bytes(5000, static_cast<char>('a' + piece));
        ASSERT_EQ(_lwrite(file, bytes.data(), 5000), 5000u);
        expected += bytes;
    }
    // Other handles on the same file read every byte.
    char first[3];
    EXPECT_EQ(_lread(early, first, 3), 3u);
    EXPECT_EQ(std::string(first, 3), "aaa");
    // The end as seen by another handle must include bytes the writer has not been asked to flush
    // or close.
    EXPECT_EQ(_llseek(early, 0, 2), static_cast<LONG>(expected.size()));
    EXPECT_EQ(_lclose(early), 0);
    HFILE reader = _lopen("C:\\PIECES.BIN", OF_READ);
    ASSERT_NE(reader, HFILE_ERROR);
    EXPECT_EQ(_llseek(reader, 0, 2), static_cast<LONG>(expected.size()));
    EXPECT_EQ(_lclose(reader), 0);
    // Seeks and reads on the writing handle itself.
    EXPECT_EQ(_lwrite(file, "tail", 4), 4u);
    expected += "tail";
    EXPECT_EQ(_llseek(file, 0, 1), static_cast<LONG>(expected.size()));
    // Goes back into bytes already written: the file now begins "aaXY", which the read from 0 must
    // return.
    EXPECT_EQ(_llseek(file, 2, 0), 2);
    EXPECT_EQ(_lwrite(file, "XY", 2), 2u);
    expected.replace(2, 2, "XY");
    EXPECT_EQ(_llseek(file, 0, 0), 0);
    char head[4];
    EXPECT_EQ(_lread(file, head, 4), 4u);
    EXPECT_EQ(std::string(head, 4), expected.substr(0, 4));
    // A date set on the handle stays: what was gathered is written before it.
    EXPECT_EQ(_llseek(file, 0, 2), static_cast<LONG>(expected.size()));
    EXPECT_EQ(_lwrite(file, "!", 1), 1u);
    expected += "!";
    DOSREGS regs = {};
    regs.ax = 0x5701;
    regs.bx = static_cast<WORD>(file);
    // A DOS date packs the years since 1980 from bit 9, the month from bit 5 and the day in the
    // low five bits: 21 * 512 + 2 * 32 + 3 = 10819.
    regs.dx = static_cast<WORD>(((2001 - 1980) << 9) | (2 << 5) | 3);
    EXPECT_EQ(DOS3Call(&regs, nullptr), 0);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadHostFile("pieces.bin"), expected);
    struct stat info;
    ASSERT_EQ(stat(Host("pieces.bin").c_str(), &info), 0);
    struct tm local;
    localtime_r(&info.st_mtime, &local);
    // `tm_year` counts from 1900, so 2001 is 101.
    EXPECT_EQ(local.tm_year, 101);
    EXPECT_EQ(local.tm_mday, 3);
}

// The host refuses bytes past the size limit of the process (as a full disk
// would refuse them). Gathered or not, the program learns it: a write comes
// up short, every later one too, and the close fails.
TEST_F(FileCalls, RefusedGatheredWritesFailTheWritesAfterAndTheClose) {
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error instead.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // Two pieces and 2000 bytes of a third fit. Only the soft limit is lowered, so the process may
    // raise it again.
    limit.rlim_cur = 12000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    std::string piece(5000, 'x');
    HFILE lateWriter = _lcreat("C:\\late.bin", 0);  // the refusal shows at close
    HFILE writer = _lcreat("C:\\full.bin", 0);      // at a later write
    ASSERT_NE(lateWriter, HFILE_ERROR);
    ASSERT_NE(writer, HFILE_ERROR);
    // 15000 bytes pass the limit, yet each write reports success because the bytes are still
    // gathered; only the close can tell.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(_lwrite(lateWriter, piece.data(), 5000), 5000u);
    std::vector<UINT> counts;
    // 60000 bytes are enough for the gathered data to go to the host along the way, so one of
    // these calls must meet the refusal.
    for (int i = 0; i < 12; ++i) counts.push_back(_lwrite(writer, piece.data(), 5000));
    EXPECT_EQ(_lclose(lateWriter), HFILE_ERROR);
    EXPECT_EQ(_lclose(writer), HFILE_ERROR);
    // A handle that wrote everything closes well again.
    HFILE small = _lcreat("C:\\small.bin", 0);
    // Made while the limit still holds: a failure belongs to its handle and does not spread to
    // others.
    EXPECT_EQ(_lwrite(small, "ok", 2), 2u);
    EXPECT_EQ(_lclose(small), 0);

    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    auto shortOne = std::find_if(counts.begin(), counts.end(), [](UINT count) { return count != 5000; });
    // Must stop the test here if every count was full, since `shortOne + 1` would then lie past
    // the end.
    ASSERT_NE(shortOne, counts.end());
    EXPECT_TRUE(std::all_of(shortOne + 1, counts.end(), [](UINT count) { return count == 0; }));
    EXPECT_EQ(ReadHostFile("small.bin"), "ok");
}

TEST_F(FileCalls, GatheredWritesReachTheFileWhenTheProgramExits) {
    // The block runs in a child process and leaves the handle open. `std::exit` still runs exit
    // handlers and static destructors, the last chance for the nine bytes to be written; the
    // parent then reads the file.
    EXPECT_EXIT(
        {
            HFILE file = _lcreat("C:\\left.txt", 0);
            _lwrite(file, "left open", 9);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadHostFile("left.txt"), "left open");
}

// A handle's first use moves it from the start; a seek back to the start
// after any of them must reach the host.
TEST_F(FileCalls, SeeksBackToTheStartAfterEachFirstUse) {
    struct FirstUse {
        const char* what;
        void (*apply)(HFILE file);
        const char* expected;  // after "X" is written at the start
    };
    static const FirstUse uses[] = {
        {"nothing", [](HFILE) {}, "X123456789"},
        {"a write", [](HFILE file) { _lwrite(file, "ab", 2); }, "Xb23456789"},
        {"a read",
         [](HFILE file) {
             char byte;
             _lread(file, &byte, 1);
         },
         "X123456789"},
        {"a seek elsewhere", [](HFILE file) { _llseek(file, 5, 0); }, "X123456789"},
        {"a seek to the end", [](HFILE file) { _llseek(file, 0, 2); }, "X123456789"},
    };
    for (const FirstUse& use : uses) {
        // Written afresh for each case, since the one before left its "X" in it.
        WriteHostFile("data.bin", "0123456789");
        HFILE file = _lopen("C:\\DATA.BIN", OF_READWRITE);
        ASSERT_NE(file, HFILE_ERROR);
        use.apply(file);
        // The returned 0 alone does not prove that the host moved; the write after it does. If the
        // seek from 5 were dropped, the file would read "01234X6789".
        EXPECT_EQ(_llseek(file, 0, 0), 0) << use.what;
        EXPECT_EQ(_lwrite(file, "X", 1), 1u) << use.what;
        EXPECT_EQ(_llseek(file, 0, 1), 1) << use.what;
        EXPECT_EQ(_lclose(file), 0);
        EXPECT_EQ(ReadHostFile("data.bin"), use.expected) << use.what;
    }
}
