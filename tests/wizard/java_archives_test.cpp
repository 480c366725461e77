// Java archives, as the JDK's jar tool and the many writers like it make
// them: folder entries with attributes 0 (no folder bit, only the slash at
// the end of the name says what they are) and files with data descriptors.
// Packed and run to Finish, they leave the tree Python's zipfile reads in
// them.
#include <gtest/gtest.h>

#include <filesystem>

#include "../extract/archive_compare.h"
#include "run_support.h"

namespace fs = std::filesystem;

namespace {

// Python's zipfile in a jar's shape: written to a stream it cannot seek in,
// so that every file gets a data descriptor, and folder entries made from
// a ZipInfo of their own, so that their attributes stay 0.
const char* JAR_LIKE_SCRIPT = R"(
import os, sys, zipfile
class Unseekable:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
tree, out = sys.argv[1], sys.argv[2]
when = (2020, 2, 29, 23, 59, 58)
with open(out, "wb") as raw, zipfile.ZipFile(Unseekable(raw), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo("META-INF/", when), b"")
    z.writestr(zipfile.ZipInfo("META-INF/MANIFEST.MF", when), b"Manifest-Version: 1.0\r\n\r\n", zipfile.ZIP_DEFLATED)
    for root, dirs, files in os.walk(tree):
        dirs.sort()
        folder = os.path.relpath(root, tree)
        prefix = "" if folder == "." else folder + "/"
        if prefix:
            z.writestr(zipfile.ZipInfo(prefix, when), b"")
        for name in sorted(files):
            with open(os.path.join(root, name), "rb") as f:
                z.writestr(zipfile.ZipInfo(prefix + name, when), f.read(), zipfile.ZIP_DEFLATED)
)";

// Whether the archive has the shape that matters here: some folder entries
// without the folder bit, and data descriptors.
const char* SHAPE_SCRIPT = R"(
import sys, zipfile
infos = zipfile.ZipFile(sys.argv[1]).infolist()
bare = [i for i in infos if i.filename.endswith("/") and not i.external_attr & 0x10]
described = [i for i in infos if i.flag_bits & 0x08]
sys.exit(0 if bare and described else 1)
)";

enum class JarMaker { JarTool, PythonZipfile };

class JavaArchivesTest : public testing::TestWithParam<JarMaker>, public WizardRunFixture {
protected:
    int MakeJar(const std::string& jar) {
        if (GetParam() == JarMaker::JarTool) {
            return RunCommand("jar --create --file " + ShellQuote(jar) + " -C " + ShellQuote(tree) + " .");
        }
        return RunPython(folder, JAR_LIKE_SCRIPT, ShellQuote(tree) + " " + ShellQuote(jar));
    }
};

TEST_P(JavaArchivesTest, RunToFinishWithTheirFolders) {
    fs::create_directories(tree + "/vide");
    std::string jar = folder.Path("sample.jar");
    ASSERT_EQ(MakeJar(jar), 0);
    ASSERT_EQ(RunPython(folder, SHAPE_SCRIPT, ShellQuote(jar)), 0);
    WizardRun run = RunPacked(Pack(jar, "--folder 'C:\\DEST'"), TO_FINISH);
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_TRUE(run.Has(DONE_PAGE)) << run.Joined();
    for (const std::string& line : run.trace) EXPECT_NE(line.rfind("messagebox ", 0), 0u) << line;
    std::string dest = driveC + "/DEST";
    EXPECT_EQ(CompareWithArchive(folder, jar, dest), "");
    EXPECT_TRUE(fs::is_directory(dest + "/META-INF"));
    EXPECT_TRUE(fs::is_directory(dest + "/vide"));
}

INSTANTIATE_TEST_SUITE_P(Makers, JavaArchivesTest, testing::Values(JarMaker::JarTool, JarMaker::PythonZipfile),
                         [](const auto& test) {
                             return test.param == JarMaker::JarTool ? "JarTool" : "PythonZipfile";
                         });

}  // namespace
