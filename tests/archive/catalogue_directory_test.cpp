// ScanCatalogue on packed files whose central directory was patched after
// packing (Python): the count of the end record does not say how many
// headers there are, or several records share one entry's data. Either
// every header is read, or the catalogue is empty: never some of them.
#include <string>

#include "archive_fixture.h"
#include "archive/catalogue.h"
#include "archive/settings.h"

namespace {

// The patches, by name, on the packed file in argv[1]. The central
// directory is rewritten whole behind the entries' data.
const char* const PATCHER = R"(
import struct, sys, zipfile
path, case = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
end = data.rfind(b"PK\x05\x06")
count, size, offset = struct.unpack_from("<HII", data, end + 10)

def headers():
    found, pos = [], offset
    while pos < offset + size:
        n, m, k = struct.unpack_from("<HHH", data, pos + 28)
        found.append(bytearray(data[pos:pos + 46 + n + m + k]))
        pos += 46 + n + m + k
    return found

def rewrite(central, count):
    body = b"".join(central)
    record = bytearray(data[end:end + 22])
    struct.pack_into("<HHII", record, 8, count & 0xFFFF, count & 0xFFFF, len(body), offset)
    open(path, "wb").write(bytes(data[:offset]) + body + bytes(record))

central = headers()
if case == "count-too-low":
    rewrite(central, 2)
elif case == "count-wrapped":
    # 65,545 entries behind the packed file's settings, as a tool without
    # ZIP64 counts them: 65,545 mod 65,536 = 9.
    first = struct.unpack_from("<I", central[0], 42)[0]
    with open(path, "r+b") as f:
        f.truncate(first)
    with zipfile.ZipFile(path, "a") as z:
        for i in range(65545):
            z.writestr("f%05d" % i, b"")
    data = bytearray(open(path, "rb").read())
    zip64 = data.rfind(b"PK\x06\x06")
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    data = data[:zip64] + data[end:]
    end = zip64
    rewrite(headers(), 65545)
elif case == "records-share-data":
    rewrite([central[0]] * 50, 50)
elif case == "data-runs-into-directory":
    last = central[-1]
    struct.pack_into("<I", last, 20, struct.unpack_from("<I", last, 20)[0] + 1)
    rewrite(central, len(central))
elif case == "header-cut-short":
    struct.pack_into("<H", central[-1], 32, 0xFFFF)
    rewrite(central, len(central))
)";

struct DirectoryCase {
    const char* name;
    int32_t entries;  // -1: the entries zipfile reads in the file before the patch
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.name; }

class CatalogueDirectoryTest : public ArchiveTest, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(CatalogueDirectoryTest, ReadsEveryHeaderOrNone) {
    std::string packed = Pack(SampleZip());
    OpenProgram(packed);
    int32_t packedEntries = entryCount;
    ASSERT_GT(packedEntries, 2);
    ASSERT_EQ(RunPython(folder, PATCHER, ShellQuote(packed) + " " + GetParam().name), 0);
    OpenProgram(packed);
    int32_t expected = GetParam().entries < 0 ? packedEntries : GetParam().entries;
    EXPECT_EQ(entryCount, expected);
    if (expected == 0) {
        EXPECT_EQ(totalBytes, 0);
        EXPECT_EQ(centralDirOffset, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Directories, CatalogueDirectoryTest,
                         ::testing::Values(DirectoryCase{"count-too-low", -1}, DirectoryCase{"count-wrapped", 65545},
                                           DirectoryCase{"records-share-data", 0},
                                           DirectoryCase{"data-runs-into-directory", 0},
                                           DirectoryCase{"header-cut-short", 0}),
                         [](const auto& test) {
                             std::string name = test.param.name;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

}  // namespace
