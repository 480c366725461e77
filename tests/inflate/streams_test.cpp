// Hand-built streams for the corners that compressors rarely produce.
#include <gtest/gtest.h>

#include "inflate/inflate_internal.h"
#include "support.h"

namespace {

// Literal/length lengths for a dynamic block: literals 'a'..'d', end of
// block and length symbol 257, all of length 3 except two of 2 (complete).
std::vector<uint32_t> SmallLitLengths() {
    // The code is complete: 2/4 + 4/8 = 1. CanonicalCodes gives a = 00, b = 01, c = 100, d = 101,
    // end of block = 110 and symbol 257 = 111.
    std::vector<uint32_t> lit(258, 0);
    lit['a'] = 2;
    lit['b'] = 2;
    lit['c'] = 3;
    lit['d'] = 3;
    lit[256] = 3;
    lit[257] = 3;
    return lit;
}

// The lengths must be the ones sent in the block's header, or the decoder builds other codes. A
// symbol of length 0 writes no bits at all.
void PutSymbol(BitWriter& w, const std::vector<uint32_t>& lengths, uint32_t symbol) {
    std::vector<uint32_t> codes = CanonicalCodes(lengths);
    w.PutCode(codes[symbol], lengths[symbol]);
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores. The stream is built when its test runs.
struct FailingStream {
    const char* name;
    Bytes (*build)();
};

Bytes BlockType3() {
    BitWriter w;
    w.Put(1, 1);
    // Types 0 to 2 are stored, fixed and dynamic; 3 is reserved.
    w.Put(3, 2);
    return w.Finish();
}

// The arguments are the raw header fields, which stand for 257 + hlit and 1 + hdist lengths. The
// format stops at 286 and 30, so 30 is the first bad value of each field, while its 5 bits can
// hold up to 31. As many lengths are written as announced, 288 for Hlit30, so that the header
// isn't cut short.
Bytes DynamicCounts(uint32_t hlit, uint32_t hdist) {
    BitWriter w;
    PutDynamicPreamble(w, true, hlit, hdist);
    for (uint32_t i = 0; i < 257 + hlit + 1 + hdist; i++) PutCodeLengthSymbol(w, 8, 0);
    return w.Finish();
}

Bytes Hlit30() { return DynamicCounts(30, 0); }
Bytes Hlit31() { return DynamicCounts(31, 0); }
Bytes Hdist30() { return DynamicCounts(0, 30); }
Bytes Hdist31() { return DynamicCounts(0, 31); }

// 257 + 1 lengths; a repeat of 138 zeros after 200 lengths runs past them.
Bytes RepeatPastEnd() {
    BitWriter w;
    PutDynamicPreamble(w, true, 0, 0);
    for (int i = 0; i < 200; i++) PutCodeLengthSymbol(w, 8, 0);
    // Symbol 18 gives 11 + 127 = 138 zeros, and 200 + 138 = 338 is more than the 258 announced.
    PutCodeLengthSymbol(w, 18, 127);
    // Without the repeat the count would come out exact: 200 + 58 = 258.
    for (int i = 0; i < 58; i++) PutCodeLengthSymbol(w, 8, 0);
    return w.Finish();
}

// The fixed code has bit patterns for symbols 286 and 287, but they stand for no length. The 'x'
// before them decodes well, yet the test expects no output, since a partly filled window is not
// flushed on failure.
Bytes FixedSymbol(uint32_t symbol) {
    BitWriter w;
    w.Put(1, 1);
    w.Put(1, 2);
    PutFixedLiteral(w, 'x');
    PutFixedLiteral(w, symbol);
    PutFixedLiteral(w, 256);
    return w.Finish();
}

Bytes Symbol286() { return FixedSymbol(286); }
Bytes Symbol287() { return FixedSymbol(287); }

// Fixed distances are plain 5-bit numbers, so 30 and 31 can be written though they stand for no
// distance. The 'x' gives the match a byte to copy, which leaves the distance symbol as the only
// thing wrong.
Bytes FixedDistance(uint32_t distanceSymbol) {
    BitWriter w;
    w.Put(1, 1);
    w.Put(1, 2);
    PutFixedLiteral(w, 'x');
    PutFixedLiteral(w, 257);  // length 3
    PutFixedDistance(w, distanceSymbol);
    PutFixedLiteral(w, 256);
    return w.Finish();
}

Bytes Distance30() { return FixedDistance(30); }
Bytes Distance31() { return FixedDistance(31); }

Bytes IncompleteLitCode() {
    std::vector<uint32_t> lit = SmallLitLengths();
    // That leaves 2/4 + 3/8 = 7/8. Symbol 257 had the last code, so the other codes stay as they
    // were and the symbols below would still read correctly; only the check of the lengths can
    // fail the stream.
    lit[257] = 0;  // one 3-bit code left over
    BitWriter w;
    PutDynamicHeader(w, true, lit, {1});
    PutSymbol(w, lit, 'a');
    PutSymbol(w, lit, 256);
    return w.Finish();
}

Bytes IncompleteDistanceCode() {
    std::vector<uint32_t> lit = SmallLitLengths();
    BitWriter w;
    // 1/2 + 1/4 = 3/4, and with two codes this is not the lone code of length 1 that the format
    // lets through.
    PutDynamicHeader(w, true, lit, {1, 2});
    PutSymbol(w, lit, 'a');
    PutSymbol(w, lit, 256);
    return w.Finish();
}

Bytes OverSubscribedDistanceCode() {
    std::vector<uint32_t> lit = SmallLitLengths();
    BitWriter w;
    // Three codes of one bit, where only two exist. The block uses no distance, so the failure has
    // to come from building the code.
    PutDynamicHeader(w, true, lit, {1, 1, 1});
    PutSymbol(w, lit, 256);
    return w.Finish();
}

// All-zero code-length lengths: no code length can be read.
Bytes EmptyCodeLengthCode() {
    BitWriter w;
    w.Put(1, 1);
    w.Put(2, 2);
    w.Put(0, 5);
    w.Put(0, 5);
    // The field counts from 4, so 15 announces all 19 lengths.
    w.Put(15, 4);
    for (int j = 0; j < 19; j++) w.Put(0, 3);
    return w.Finish();
}

// All-zero literal/length lengths: an empty code, no end of block to read.
Bytes EmptyLitCode() {
    BitWriter w;
    PutDynamicHeader(w, true, std::vector<uint32_t>(257, 0), {1});
    return w.Finish();
}

// A length code with an all-zero distance code.
Bytes LengthWithoutDistanceCode() {
    std::vector<uint32_t> lit = SmallLitLengths();
    BitWriter w;
    // The format allows a block without distance codes as long as it holds only literals, so it is
    // symbol 257 that makes this stream bad.
    PutDynamicHeader(w, true, lit, {0});
    PutSymbol(w, lit, 'a');
    PutSymbol(w, lit, 257);
    // Bits for a distance to be read from, so the input doesn't simply run out here.
    w.Put(0, 8);
    PutSymbol(w, lit, 256);
    return w.Finish();
}

Bytes StoredLengthMismatch() {
    BitWriter w;
    w.Put(1, 1);
    w.Put(0, 2);
    w.AlignToByte();
    w.Put(5, 16);
    // The second field must be the complement of the first, 0xFFFA for a length of 5.
    w.Put(0xFFFF, 16);
    return w.Finish();
}

// A non-final block only: the stream never ends.
Bytes NoFinalBlock() {
    BitWriter w;
    w.Put(0, 1);
    w.Put(1, 2);
    PutFixedLiteral(w, 'q');
    // 3 + 8 + 7 = 18 bits, padded with 6 zeros. The padding reads as the header of another
    // non-final stored block, whose length is then not there.
    PutFixedLiteral(w, 256);
    return w.Finish();
}

class InflateBadStreams : public testing::TestWithParam<FailingStream> {};

// Each stream fails before it has filled a window of 32768 bytes, so nothing may have been
// flushed. The count of live blocks shows that the failing path freed its tables as well.
TEST_P(InflateBadStreams, FailWithNothingWritten) {
    Decoded decoded = DecodeStream(GetParam().build());
    EXPECT_EQ(decoded.result, 0);
    EXPECT_TRUE(decoded.output.empty());
    EXPECT_EQ(InflateLiveBlocks(), 0);
}

const FailingStream failingStreams[] = {
    {"BlockType3", BlockType3},
    {"Hlit30", Hlit30},
    {"Hlit31", Hlit31},
    {"Hdist30", Hdist30},
    {"Hdist31", Hdist31},
    {"RepeatPastEnd", RepeatPastEnd},
    {"Symbol286", Symbol286},
    {"Symbol287", Symbol287},
    {"Distance30", Distance30},
    {"Distance31", Distance31},
    {"IncompleteLitCode", IncompleteLitCode},
    {"IncompleteDistanceCode", IncompleteDistanceCode},
    {"OverSubscribedDistanceCode", OverSubscribedDistanceCode},
    {"EmptyCodeLengthCode", EmptyCodeLengthCode},
    {"EmptyLitCode", EmptyLitCode},
    {"LengthWithoutDistanceCode", LengthWithoutDistanceCode},
    {"StoredLengthMismatch", StoredLengthMismatch},
    {"NoFinalBlock", NoFinalBlock},
};

INSTANTIATE_TEST_SUITE_P(HandBuilt, InflateBadStreams, testing::ValuesIn(failingStreams),
                         [](const testing::TestParamInfo<FailingStream>& test) { return test.param.name; });

TEST(InflateGoodStreams, LoneDistanceCodeOfLengthOneDecodes) {
    std::vector<uint32_t> lit = SmallLitLengths();
    BitWriter w;
    PutDynamicHeader(w, true, lit, {0, 0, 0, 0, 1});  // distance symbol 4: distances 5 and 6
    for (char c : std::string("abcd")) PutSymbol(w, lit, static_cast<uint32_t>(c));
    PutSymbol(w, lit, 'a');
    PutSymbol(w, lit, 257);  // length 3
    // The only distance code is the single bit 0; symbol 4 starts at 5 and has one extra bit, so
    // the 1 after it makes 6.
    w.PutCode(0, 1);
    w.Put(1, 1);  // distance 6
    PutSymbol(w, lit, 256);
    Decoded decoded = DecodeStream(w.Finish());
    EXPECT_EQ(decoded.result, 1);
    // Five bytes are out when the match starts, so distance 6 begins one before the first: that
    // byte reads as zero, and the next two are 'a' and 'b'.
    EXPECT_EQ(std::string(decoded.output.begin(), decoded.output.end()), std::string("abcda") + '\0' + "ab");
}

TEST(InflateGoodStreams, RepeatBeforeAnyLengthRepeatsZero) {
    std::vector<uint32_t> lit = SmallLitLengths();
    BitWriter w;
    // 257 + 1 literal/length lengths and one distance length.
    PutDynamicPreamble(w, true, 1, 0);
    // Symbol 16 repeats the length before it 3 + 3 times. There is none yet, and the decoder is
    // expected to take it as 0.
    PutCodeLengthSymbol(w, 16, 3);  // six lengths of 0 (symbols 0..5)
    for (size_t i = 6; i < lit.size(); i++) PutCodeLengthSymbol(w, lit[i], 0);
    PutCodeLengthSymbol(w, 1, 0);  // the distance code
    PutSymbol(w, lit, 'c');
    PutSymbol(w, lit, 256);
    Decoded decoded = DecodeStream(w.Finish());
    EXPECT_EQ(decoded.result, 1);
    EXPECT_EQ(decoded.output, Bytes{'c'});
}

// Literal codes of one and two bits: dozens of literals per 64 bits of
// input, some followed by a match of 258 bytes, across many window ends.
TEST(InflateGoodStreams, ShortLiteralCodesAndLongMatchesAcrossWindowEnds) {
    std::vector<uint32_t> lit(286, 0);
    lit['a'] = 1;
    lit['b'] = 2;
    lit[256] = 3;
    lit[285] = 3;  // length 258
    // Computed once, because PutSymbol would work the codes out again for each of some 420000
    // literals.
    std::vector<uint32_t> codes = CanonicalCodes(lit);
    BitWriter w;
    PutDynamicHeader(w, true, lit, {1});
    Bytes expected;
    for (int unit = 0; unit < 10000; unit++) {
        // 38 to 46 literals and a match of 258 make units of 296 to 304 bytes. Nine units take
        // 2700 bytes, which doesn't divide 32768, so the window ends fall at shifting places in
        // literals and matches.
        for (int i = 0; i < 38 + unit % 9; i++) {
            uint8_t c = (unit + i) % 11 == 0 ? 'b' : 'a';
            w.PutCode(codes[c], lit[c]);
            expected.push_back(c);
        }
        w.PutCode(codes[285], lit[285]);
        w.PutCode(0, 1);  // distance 1
        for (int k = 0; k < 258; k++) expected.push_back(expected.back());
    }
    w.PutCode(codes[256], lit[256]);
    Decoded decoded = DecodeStream(w.Finish());
    EXPECT_EQ(decoded.result, 1);
    EXPECT_TRUE(decoded.output == expected);
}

TEST(InflateGoodStreams, Length258AtDistance1RepeatsTheLastByte) {
    BitWriter w;
    w.Put(1, 1);
    w.Put(1, 2);
    PutFixedLiteral(w, 'z');
    // Neither length symbol 285 nor distance symbol 0 has extra bits. The match starts one byte
    // back and overlaps its own output, so each byte copied is the source of the next: 1 + 258 =
    // 259.
    PutFixedLiteral(w, 285);
    PutFixedDistance(w, 0);
    PutFixedLiteral(w, 256);
    Decoded decoded = DecodeStream(w.Finish());
    EXPECT_EQ(decoded.result, 1);
    EXPECT_EQ(decoded.output, Bytes(259, 'z'));
}

TEST(InflateGoodStreams, Distance32768ReachesAWholeWindowBack) {
    Bytes first = MixedData(32768, 5);
    BitWriter w;
    // Exactly one window, so the match starts at offset 32768 and copies from offset 0, the
    // farthest a distance can reach.
    PutStoredBlock(w, false, first);
    w.Put(1, 1);
    w.Put(1, 2);
    PutFixedLiteral(w, 285);  // length 258
    PutFixedDistance(w, 29);
    w.Put(8191, 13);  // 24577 + 8191 = 32768
    PutFixedLiteral(w, 256);
    Decoded decoded = DecodeStream(w.Finish());
    Bytes expected = first;
    expected.insert(expected.end(), first.begin(), first.begin() + 258);
    EXPECT_EQ(decoded.result, 1);
    EXPECT_TRUE(decoded.output == expected);
}

// Also right after a stream that filled the whole window: nothing of an
// earlier entry shows through, whatever the distance.
TEST(InflateGoodStreams, DistanceBeforeTheFirstByteCopiesZeros) {
    struct Case {
        const char* name;
        uint32_t lengthSymbol;
        uint32_t distanceSymbol;
        uint32_t extraBits;
        uint32_t extra;
        Bytes expected;
    };
    // Distance symbol 5 starts at 7, and its extra bit makes 8. With only 'x' written, the copy
    // starts at 1 - 8 = -7: seven zeros, then the 'x' at offset 0, then zeros it has just written.
    // Length 4 ends before it gets to the 'x'.
    const Case cases[] = {
        {"length 4, distance 8", 258, 5, 1, 1, {'x', 0, 0, 0, 0}},
        {"length 10, distance 8, reaching into the output", 264, 5, 1, 1, {'x', 0, 0, 0, 0, 0, 0, 0, 'x', 0, 0}},
        {"length 4, distance 32768", 258, 29, 13, 8191, {'x', 0, 0, 0, 0}},
        {"length 4, distance 32767", 258, 29, 13, 8190, {'x', 0, 0, 0, 0}},
    };
    for (bool afterFullWindow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (afterFullWindow ? " after a full window" : ""));
            if (afterFullWindow) {
                BitWriter filler;
                // 40000 bytes overwrite all 32768 of the window through the same shared record, so
                // anything left over would show as 0xAB where zeros are expected.
                PutStoredBlock(filler, true, Bytes(40000, 0xAB));
                ASSERT_EQ(DecodeStream(filler.Finish()).result, 1);
            }
            BitWriter w;
            w.Put(1, 1);
            w.Put(1, 2);
            PutFixedLiteral(w, 'x');
            PutFixedLiteral(w, c.lengthSymbol);
            PutFixedDistance(w, c.distanceSymbol);
            w.Put(c.extra, c.extraBits);
            PutFixedLiteral(w, 256);
            Decoded decoded = DecodeStream(w.Finish());
            EXPECT_EQ(decoded.result, 1);
            EXPECT_EQ(decoded.output, c.expected);
        }
    }
}

// 32000 + 1000 crosses the window end, with 768 bytes of b before it and 232 after. The empty
// blocks have a header and no data, and must neither end the stream nor move the output.
TEST(InflateGoodStreams, StoredBlocksOfLengthZeroAndAtWindowPosition32000) {
    Bytes a = MixedData(32000, 1);
    Bytes b = MixedData(1000, 2);
    BitWriter w;
    PutStoredBlock(w, false, {});
    PutStoredBlock(w, false, a);
    PutStoredBlock(w, false, {});
    PutStoredBlock(w, true, b);
    Decoded decoded = DecodeStream(w.Finish());
    Bytes expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(decoded.result, 1);
    EXPECT_TRUE(decoded.output == expected);
}

// A stored block right after a header read with whole bytes still in the
// bit buffer, and after a fixed block whose codes were decoded fast.
TEST(InflateGoodStreams, StoredBlocksBetweenCompressedBlocks) {
    Bytes text = MixedData(70000, 9);
    Bytes stream;
    {
        BitWriter w;
        w.Put(0, 1);
        w.Put(1, 2);
        for (size_t i = 0; i < 20000; i++) PutFixedLiteral(w, text[i]);
        PutFixedLiteral(w, 256);
        // Bytes 20000 to 49999 come from this block, so the first window also fills up inside it.
        PutStoredBlock(w, false, Bytes(text.begin() + 20000, text.begin() + 50000));
        w.Put(1, 1);
        w.Put(1, 2);
        for (size_t i = 50000; i < 70000; i++) PutFixedLiteral(w, text[i]);
        PutFixedLiteral(w, 256);
        stream = w.Finish();
    }
    Decoded decoded = DecodeStream(stream);
    EXPECT_EQ(decoded.result, 1);
    EXPECT_TRUE(decoded.output == text);
}

TEST(InflateGoodStreams, BytesAfterTheFinalBlockAreIgnored) {
    Bytes data = MixedData(50000, 4);
    Bytes stream = ZlibDeflateRaw(data, 6, 0);
    Bytes junk = MixedData(3000, 8);
    stream.insert(stream.end(), junk.begin(), junk.end());
    // The limit is the length with the junk included, so the final block has to stop the decoder,
    // not the end of its input.
    Decoded decoded = DecodeStream(stream);
    EXPECT_EQ(decoded.result, 1);
    EXPECT_TRUE(decoded.output == data);
}

TEST(InflateFailingStreams, FailureAfterMoreThanOneWindowKeepsOnlyWholeWindows) {
    Bytes data = MixedData(40000, 6);
    BitWriter w;
    PutStoredBlock(w, false, data);
    w.Put(1, 1);
    w.Put(3, 2);
    Decoded decoded = DecodeStream(w.Finish());
    EXPECT_EQ(decoded.result, 0);
    // The first window was flushed when it filled up; the other 40000 - 32768 = 7232 bytes were
    // still waiting when the bad block came, and are dropped.
    EXPECT_TRUE(decoded.output == Bytes(data.begin(), data.begin() + 32768));
}

TEST(InflateFailingStreams, CutShortStreamsFail) {
    Bytes data = MixedData(100000, 10);
    Bytes stream = ZlibDeflateRaw(data, 9, 0);
    for (size_t cut : {size_t{1}, size_t{20}, stream.size() / 2, stream.size() - 12}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        Bytes shortStream(stream.begin(), stream.begin() + static_cast<long>(cut));
        Decoded decoded = DecodeStream(shortStream);
        EXPECT_EQ(decoded.result, 0);
        // At most three windows fit in 100000 bytes, and whatever was flushed before the cut must
        // be a correct start of the data.
        EXPECT_EQ(decoded.output.size() % 32768, 0u);
        EXPECT_TRUE(std::equal(decoded.output.begin(), decoded.output.end(), data.begin()));
    }
}

TEST(InflateFailingStreams, CompressedSizeSmallerThanTheStreamFails) {
    Bytes data = MixedData(10000, 12);
    Bytes stream = ZlibDeflateRaw(data, 6, 0);
    // The source still holds the whole stream, so this fails only if the decoder keeps to the
    // limit.
    EXPECT_EQ(DecodeStream(stream, static_cast<int64_t>(stream.size()) - 100).result, 0);
}

TEST(InflateFailingStreams, ArchiveEndingBeforeTheCompressedSizeFails) {
    Bytes stream = ZlibDeflateRaw(MixedData(10000, 13), 6, 0);
    Bytes shortStream(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
    // The other way round: the limit promises the full size, but ReadMemory runs out halfway and
    // returns 0.
    Decoded decoded = DecodeStream(shortStream, static_cast<int64_t>(stream.size()));
    EXPECT_EQ(decoded.result, 0);
}

TEST(InflateFailingStreams, CompressedSizeZeroFailsWithNothingWritten) {
    // A limit of 0 is passed on as it is; only a negative one stands for the whole stream.
    Decoded decoded = DecodeStream(ZlibDeflateRaw(MixedData(1000, 3), 6, 0), 0);
    EXPECT_EQ(decoded.result, 0);
    EXPECT_TRUE(decoded.output.empty());
}

// Every allocation of a run can fail; the run then fails and leaves nothing
// allocated (ASan's leak checker agrees in the sanitizer build).
TEST(InflateFailingStreams, AllocationFailuresReleaseEverything) {
    Bytes data = MixedData(40000, 14);
    for (int strategy : {0, 4}) {  // dynamic blocks; fixed blocks (Z_FIXED)
        SCOPED_TRACE("strategy " + std::to_string(strategy));
        Bytes stream = ZlibDeflateRaw(data, 6, strategy);
        bool completed = false;
        // Each round fails a later allocation, until nth is past the last one and the run
        // completes. The bound of 1000 ends the loop if that never happens, and the check of
        // completed after it reports this.
        for (int32_t nth = 1; nth < 1000 && !completed; nth++) {
            SCOPED_TRACE("allocation " + std::to_string(nth));
            SetInflateAllocFailure(nth);
            Decoded decoded = DecodeStream(stream);
            // Put back before the checks, so the setting doesn't reach the next run.
            SetInflateAllocFailure(0);
            EXPECT_EQ(InflateLiveBlocks(), 0);
            if (decoded.result == 1) {
                completed = true;
                EXPECT_TRUE(decoded.output == data);
            } else {
                EXPECT_EQ(decoded.result, 0);
                // The first two allocations come before any flush. A later failure may follow the
                // first window, since the data is longer than 32768 bytes.
                if (nth <= 2) {
                    EXPECT_TRUE(decoded.output.empty());
                }
            }
        }
        EXPECT_TRUE(completed);
    }
}

}  // namespace
