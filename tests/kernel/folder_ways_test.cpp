// Paths in the folders named lately are resolved by the ways kept to those
// folders; whatever changed on the host meanwhile, the layer's answer must
// be the one a layer that remembers nothing gives.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/file_ops.h"

namespace {

// Compares two answers to the same path: one from a layer that has already served calls and then
// had the host changed under it, the other taken after KernelResetForTests. Answer folds
// resolution and the opened file's content into one string, so one comparison covers the error,
// existence, host path and bytes. ChangesBehindTheLayer supplies the host changes, each applied to
// a rebuilt tree. The last test checks folder creation against fixed results instead.
const char kLongPath[] = "C:\\Program Files\\docs\\Read me first.text";
const char kShortPath[] = "C:\\PROGRA~1\\DOCS\\README~1.TEX";

void Write(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

class FolderWays : public KernelTest {
protected:
    // Asks 7160h with CX=1 for the short form. The buffer starts empty, so a failed call that
    // leaves it alone yields "" besides the reported failure.
    std::string ShortPathOf(const char* path) {
        char out[260] = "";
        DOSREGS regs = {};
        regs.ax = 0x7160;
        regs.cx = 0x0001;
        DOSSEGS segs = {out, const_cast<char*>(path)};
        EXPECT_EQ(DOS3Call(&regs, &segs), 0) << path;
        return out;
    }

    // 7139h: 0 or the DOS error.
    WORD MakeFolder(const char* path) {
        DOSREGS regs = {};
        // AX is read only when the carry is set; after a success it is no error code.
        return CallWithPath(0x7139, path, &regs) ? regs.ax : 0;
    }

    // Where the path leads and what the file there holds, as the program
    // sees it.
    std::string Answer(const char* path) {
        // Resolution and opening are asked separately, so a disagreement between the two also
        // shows in the string. A call counts as naming the path's folders, which is why a test may
        // call this and drop the result.
        HostPath host;
        WORD error = ResolveDosPath(path, &host);
        std::string answer = "error " + std::to_string(error) + " exists " + std::to_string(host.exists) + " " +
                             (error == 0 ? host.host : "");
        int16_t handle = DosOpen(path);
        if (handle < 0) return answer + " not opened";
        char buffer[64] = {};
        int16_t got = _read(handle, buffer, sizeof buffer - 1);
        DosCloseHandle(handle);
        // A failed read returns a negative count; without the clamp its conversion to size_t would
        // ask for a huge string.
        return answer + " holds " + std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    }
};

namespace {

namespace fs = std::filesystem;

struct Change {
    const char* what;
    std::function<void(const fs::path& root)> apply;  // root: drive C:'s folder
};

// What others may do behind the layer's back to the folders of kLongPath.
std::vector<Change> ChangesBehindTheLayer() {
    return {
        {"nothing", [](const fs::path&) {}},
        {"a file named as the alias appears",
         [](const fs::path& root) { Write(root / "Program Files/docs/README~1.TEX", "typed"); }},
        {"the file goes", [](const fs::path& root) { fs::remove(root / "Program Files/docs/Read me first.text"); }},
        {"the file goes and another takes its alias",
         [](const fs::path& root) {
             fs::remove(root / "Program Files/docs/Read me first.text");
             Write(root / "Program Files/docs/Read me also.text", "also");
         }},
        {"a folder spelt as typed appears beside one on the way",
         [](const fs::path& root) {
             // Needs a host that tells case apart: docs and DOCS then stand side by side, and the
             // short path spells the second exactly.
             fs::create_directories(root / "Program Files/DOCS");
             Write(root / "Program Files/DOCS/README~1.TEX", "upper");
         }},
        {"a folder named as the first alias appears at the root",
         [](const fs::path& root) {
             fs::create_directories(root / "PROGRA~1/DOCS");
             Write(root / "PROGRA~1/DOCS/README~1.TEX", "root");
         }},
        {"a folder on the way is replaced",
         [](const fs::path& root) {
             // The rename keeps the old folder and its file alive under another name. A layer
             // still holding that folder would answer "long", while a fresh look finds "replaced".
             fs::rename(root / "Program Files/docs", root / "Program Files/old docs");
             fs::create_directories(root / "Program Files/docs");
             Write(root / "Program Files/docs/Read me first.text", "replaced");
         }},
        {"a folder on the way becomes a file",
         [](const fs::path& root) {
             // The folder must go first, since a file cannot be opened for writing at a name a
             // folder holds.
             fs::remove_all(root / "Program Files/docs");
             Write(root / "Program Files/docs", "file");
         }},
    };
}

}  // namespace

TEST_F(FolderWays, AShortPathHandedOutLeadsWhereAFreshLookWouldLead) {
    for (const Change& change : ChangesBehindTheLayer()) {
        // Both trees go, because one change leaves a real PROGRA~1 behind that would compete with
        // the alias in the next case.
        fs::remove_all(Host("Program Files"));
        fs::remove_all(Host("PROGRA~1"));
        fs::create_directories(Host("Program Files/docs"));
        WriteHostFile("Program Files/docs/Read me first.text", "long");
        WriteHostFile("Program Files/docs/Read me second.text", "second");
        KernelResetForTests();
        // This call also makes the layer meet the folders before the change. It is an ASSERT
        // because the rest means nothing if the alias differs.
        ASSERT_EQ(ShortPathOf(kLongPath), kShortPath);
        change.apply(root);
        // Must be taken before the reset, which would drop what the layer remembers.
        std::string seen = Answer(kShortPath);
        KernelResetForTests();  // a layer that remembers nothing
        EXPECT_EQ(seen, Answer(kShortPath)) << change.what;
    }
}

TEST_F(FolderWays, PathsInAFolderNamedLatelyLeadWhereAFreshLookWouldLead) {
    // As an extraction names each file's folder and the folders above it,
    // in long and in short names, call after call.
    const std::vector<std::string> paths = {kLongPath,
                                            kShortPath,
                                            "C:\\Program Files\\docs",
                                            "C:\\Program Files\\docs\\Read me second.text",
                                            "C:\\PROGRA~1\\DOCS\\README~2.TEX",
                                            "C:\\Program Files\\DOCS\\x"};
    for (const Change& change : ChangesBehindTheLayer()) {
        fs::remove_all(Host("Program Files"));
        fs::remove_all(Host("PROGRA~1"));
        fs::create_directories(Host("Program Files/docs"));
        WriteHostFile("Program Files/docs/Read me first.text", "long");
        WriteHostFile("Program Files/docs/Read me second.text", "second");
        KernelResetForTests();
        // The first round starts from a reset layer; the second repeats the paths with whatever
        // the first left remembered.
        for (int round = 0; round < 2; ++round) {
            for (const std::string& path : paths) Answer(path.c_str());
        }
        change.apply(root);
        std::vector<std::string> seen;
        for (const std::string& path : paths) seen.push_back(Answer(path.c_str()));
        KernelResetForTests();
        // The same order as above, after a single reset: only the first path meets an empty layer,
        // but the host no longer changes, so later answers rest on its present state.
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(seen[i], Answer(paths[i].c_str())) << change.what << ": " << paths[i];
        }
    }
}

TEST_F(FolderWays, AFolderOnTheWayGoneBehindTheLayerIsMadeAgain) {
    // As an extraction makes every folder on the way to each file.
    fs::create_directories(Host("Program Files/docs"));
    WriteHostFile("Program Files/docs/Read me first.text", "long");
    for (int round = 0; round < 2; ++round) Answer(kLongPath);
    const char* folders[] = {"C:\\Program Files", "C:\\Program Files\\docs"};
    // Making a folder that already stands is refused with access denied, which the steps below use
    // to tell existing from missing.
    for (const char* folder : folders) EXPECT_EQ(MakeFolder(folder), DOS_ERROR_ACCESS_DENIED) << folder;
    fs::remove_all(Host("Program Files/docs"));
    EXPECT_EQ(MakeFolder(folders[0]), DOS_ERROR_ACCESS_DENIED);
    // The same call was refused a moment ago; a remembered "already there" would refuse it again
    // and leave the folder missing.
    EXPECT_EQ(MakeFolder(folders[1]), 0);
    EXPECT_TRUE(fs::is_directory(Host("Program Files/docs")));
    fs::remove_all(Host("Program Files/docs"));
    WriteHostFile("Program Files/docs", "a file now");
    // A file at the name gives the same error as a folder there, and the next line checks that its
    // content was left alone.
    EXPECT_EQ(MakeFolder(folders[1]), DOS_ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadHostFile("Program Files/docs"), "a file now");
}
