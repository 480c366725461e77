// The program's icon: an open cardboard box with a green arrow rising out of
// it. Each character of the drawing is a VGA palette index in hexadecimal
// ('0' black, '2' green, '3' olive, '7' silver, '8' grey, 'A' lime,
// 'B' yellow, 'F' white) or '.' for a transparent pixel; ICON_ROW turns
// each row into its picture bytes at compile time.
#include "src/resources/icon_program.h"

#include "platform/gdi/icon.h"

namespace {

constexpr BYTE PixelOf(char c) {
    if (c >= '0' && c <= '9') return static_cast<BYTE>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<BYTE>(c - 'A' + 10);
    return ICON_TRANSPARENT;
}

}  // namespace

// The 32 pixels of one row of the drawing.
#define ICON_ROW(r)                                                                                                  \
    PixelOf(r[0]), PixelOf(r[1]), PixelOf(r[2]), PixelOf(r[3]), PixelOf(r[4]), PixelOf(r[5]), PixelOf(r[6]),         \
        PixelOf(r[7]), PixelOf(r[8]), PixelOf(r[9]), PixelOf(r[10]), PixelOf(r[11]), PixelOf(r[12]), PixelOf(r[13]), \
        PixelOf(r[14]), PixelOf(r[15]), PixelOf(r[16]), PixelOf(r[17]), PixelOf(r[18]), PixelOf(r[19]),              \
        PixelOf(r[20]), PixelOf(r[21]), PixelOf(r[22]), PixelOf(r[23]), PixelOf(r[24]), PixelOf(r[25]),              \
        PixelOf(r[26]), PixelOf(r[27]), PixelOf(r[28]), PixelOf(r[29]), PixelOf(r[30]), PixelOf(r[31])

extern const BYTE programIconPicture[] = {
    ICON_SIZE,
    ICON_SIZE,
    ICON_PICTURE_VERSION,
    0,
    ICON_ROW("................................"),
    ICON_ROW("...............22..............."),
    ICON_ROW("..............2AA2.............."),
    ICON_ROW(".............2AAAA2............."),
    ICON_ROW("............2AAAAAA2............"),
    ICON_ROW("...........2AAAAAAAA2..........."),
    ICON_ROW("..........2AAAAAAAAAA2.........."),
    ICON_ROW(".........2AAAAAAAAAAAA2........."),
    ICON_ROW("........2AAAAAAAAAAAAAA2........"),
    ICON_ROW("........222222AAAA222222........"),
    ICON_ROW(".............2AAAA2............."),
    ICON_ROW("033333330....2AAAA2....033333330"),
    ICON_ROW(".033333330...2AAAA2...033333330."),
    ICON_ROW("..033333330..2AAAA2..033333330.."),
    ICON_ROW("...033333330.2AAAA2.033333330..."),
    ICON_ROW("....0000000002AAAA2000000000...."),
    ICON_ROW("....0BBB333332AAAA2333333330...."),
    ICON_ROW("....0BBB333332AAAA2333333330...."),
    ICON_ROW("....0BBB333332AAAA2333333330...."),
    ICON_ROW("....0BBB333332AAAA2333333330...."),
    ICON_ROW("....0BBB33333377773333333330...."),
    ICON_ROW("....0BBB33333377773000000330...."),
    ICON_ROW("....0BBB333333777730FFFF0330...."),
    ICON_ROW("....0BBB33333377773088880330...."),
    ICON_ROW("....0BBB333333777730FFFF0330...."),
    ICON_ROW("....0BBB33333377773000000330...."),
    ICON_ROW("....0BBB33333377773333333330...."),
    ICON_ROW("....0BBB33333377773333333330...."),
    ICON_ROW("....0BBB33333377773333333330...."),
    ICON_ROW("....000000000000000000000000...."),
    ICON_ROW("................................"),
    ICON_ROW("................................"),
};

extern const uint32_t programIconPictureSize = sizeof(programIconPicture);

static_assert(sizeof(programIconPicture) == ICON_PICTURE_HEADER + ICON_SIZE * ICON_SIZE);
