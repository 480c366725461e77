// Reads on handles opened for reading are served from spans read ahead;
// what the program reads must be the file's bytes all the same, wherever it
// seeks and whatever the layer itself writes to the file meanwhile.
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/kernel/read_buffers.h"
#include "platform/kernel/write_buffers.h"

class ReadBuffers : public KernelTest {
protected:
    // Bytes that differ from one position to the next over a long stretch.
    static std::string Pattern(size_t size) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return bytes;
    }

    static std::string ReadAt(HFILE file, LONG position, UINT count) {
        EXPECT_EQ(_llseek(file, position, 0), position);
        std::string bytes(count, '\0');
        UINT got = _lread(file, bytes.data(), count);
        if (got == static_cast<UINT>(HFILE_ERROR)) return "error";
        bytes.resize(got);
        return bytes;
    }
};

TEST_F(ReadBuffers, SeeksAndReadsAnywhereGiveTheFilesBytes) {
    const size_t size = 3 * READ_SPAN_SIZE + 123;
    const std::string content = Pattern(size);
    WriteHostFile("data.bin", content);
    HFILE file = _lopen("C:\\DATA.BIN", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    struct Step {
        int16_t origin;
        LONG offset;
        UINT count;
    };
    const std::vector<Step> steps = {
        {0, 0, 46},                                   // a span is read ahead
        {0, 10, 30},                                  // inside it
        {0, 2 * READ_SPAN_SIZE + 5, 30},              // another place: a second span
        {0, 20, 10},                                  // back into the first
        {0, READ_SPAN_SIZE - 8, 16},                  // across a span's end
        {1, 100, 5000},                               // from where the last read ended
        {0, 5, 2 * READ_SPAN_SIZE},                   // larger than a span
        {2, -50, 100},                                // to the end, short
        {2, 0, 10},                                   // at the end: nothing
        {0, static_cast<LONG>(size) + 1000, 10},      // past the end: nothing
        {0, READ_SPAN_SIZE * 3 - 1, READ_SPAN_SIZE},  // a large read that ends early
    };
    for (const Step& step : steps) {
        LONG base = step.origin == 0 ? 0 : step.origin == 2 ? static_cast<LONG>(size) : -1;
        LONG position = _llseek(file, step.origin == 1 ? step.offset : base + step.offset, step.origin == 1 ? 1 : 0);
        ASSERT_GE(position, 0);
        std::string bytes(step.count, '\0');
        UINT got = _lread(file, bytes.data(), step.count);
        std::string expected = static_cast<size_t>(position) < size
                                   ? content.substr(static_cast<size_t>(position), step.count)
                                   : "";
        EXPECT_EQ(bytes.substr(0, got), expected) << "origin " << step.origin << " offset " << step.offset;
        EXPECT_EQ(_llseek(file, 0, 1), position + static_cast<LONG>(got));
    }
    EXPECT_EQ(_llseek(file, -1, 0), HFILE_ERROR);  // before the start
    EXPECT_EQ(_lclose(file), 0);
}

// Each way the layer changes a file's bytes while a reader has them read
// ahead: the reader sees the change at once.
TEST_F(ReadBuffers, TheLayersOwnWritesAreSeenByAReaderOfTheSameFile) {
    struct Change {
        const char* what;
        void (*apply)();
        std::string (*expected)(const std::string& before);
    };
    static const std::vector<Change> changes = {
        {"gathered write on another handle, other case",
         [] {
             HFILE writer = _lopen("C:\\data.BIN", OF_READWRITE);
             _llseek(writer, 4, 0);
             _lwrite(writer, "WXYZ", 4);  // gathered, not yet written out
         },
         [](const std::string& before) { return before.substr(0, 4) + "WXYZ" + before.substr(8); }},
        {"large write straight to the file",
         [] {
             HFILE writer = _lopen("C:\\DATA.BIN", OF_WRITE);
             std::string bytes(WRITE_BUFFER_SIZE + 10, 'q');
             _lwrite(writer, bytes.data(), static_cast<UINT>(bytes.size()));
             _lclose(writer);
         },
         [](const std::string& before) {
             return std::string(WRITE_BUFFER_SIZE + 10, 'q') + before.substr(WRITE_BUFFER_SIZE + 10);
         }},
        {"cut by a write of no bytes",
         [] {
             HFILE writer = _lopen("C:\\DATA.BIN", OF_WRITE);
             _llseek(writer, 6, 0);
             _lwrite(writer, "", 0);
             _lclose(writer);
         },
         [](const std::string& before) { return before.substr(0, 6); }},
        {"emptied by a create and written again",
         [] {
             HFILE writer = _lcreat("C:\\DATA.BIN", 0);
             _lwrite(writer, "new", 3);
             _lclose(writer);
         },
         [](const std::string&) { return std::string("new"); }},
    };
    const std::string content = Pattern(2 * WRITE_BUFFER_SIZE);
    for (const Change& change : changes) {
        WriteHostFile("data.bin", content);
        HFILE reader = _lopen("C:\\DATA.BIN", OF_READ);
        ASSERT_NE(reader, HFILE_ERROR);
        EXPECT_EQ(ReadAt(reader, 0, 16), content.substr(0, 16));  // read ahead
        change.apply();
        std::string expected = change.expected(content);
        EXPECT_EQ(ReadAt(reader, 0, 16), expected.substr(0, 16)) << change.what;
        EXPECT_EQ(_llseek(reader, 0, 2), static_cast<LONG>(expected.size())) << change.what;
        EXPECT_EQ(_lclose(reader), 0);
        KernelResetForTests();  // closes what a change left open
    }
}
