// The program's two dialog templates as the dialog manager reads them, and
// the reader's refusal of damaged data.
#include <gtest/gtest.h>

#include "platform/resource.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/dialog/dialog_template.h"
#include "platform/user/user.h"
#include "resources/resource_ids.h"
#include "resources/strings.h"

namespace {

// EXPECT is used because gtest's ASSERT macros cannot return from a function with a result. When
// the resource is missing, the caller gets an unfilled template and its own checks fail too.
DialogTemplate Load(WORD id) {
    const ResourceEntry* entry = FindModuleResource(RT_DIALOG, id);
    DialogTemplate result;
    EXPECT_NE(entry, nullptr);
    if (entry != nullptr) {
        EXPECT_TRUE(ParseDialogTemplate(entry->data, entry->size, &result));
    }
    return result;
}

// One row of an expected item table. Positions and sizes are in dialog units, not pixels, and id
// is signed so that the -1 of the unnamed statics can be written as it stands.
struct Expected {
    const char* className;
    int16_t id;
    const char* text;
    DWORD style;
    int16_t x, y, cx, cy;
};

// Compares by position, so the order of the items in the template counts as well as their
// contents. The count is asserted first because the loop indexes t.items by the expected table's
// length.
void ExpectItems(const DialogTemplate& t, const std::vector<Expected>& expected) {
    ASSERT_EQ(t.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const DialogItemTemplate& item = t.items[i];
        // Adds the item's index to each failure message; without it, the checks in the loop would
        // not tell which row went wrong.
        SCOPED_TRACE(i);
        EXPECT_EQ(item.className, expected[i].className);
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.text, expected[i].text);
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.x, expected[i].x);
        EXPECT_EQ(item.y, expected[i].y);
        EXPECT_EQ(item.cx, expected[i].cx);
        EXPECT_EQ(item.cy, expected[i].cy);
        EXPECT_TRUE(item.extra.empty());
    }
}

constexpr DWORD DIALOG = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD BUTTON = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD TEXT = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;

TEST(ProgramTemplates, CancelConfirmation) {
    DialogTemplate t = Load(IDD_CANCELCONFIRM);
    EXPECT_EQ(t.style, static_cast<DWORD>(DIALOG));
    // The line above compares with the named style constants, so a wrong constant could hide on
    // both sides. This number pins the bits: 0x80000000 popup, 0x10000000 visible, 0x00C00000
    // caption, 0x80 modal frame and 0x40 set font.
    EXPECT_EQ(t.style, 0x90C000C0u);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, 228);
    EXPECT_EQ(t.cy, 103);
    EXPECT_EQ(t.caption, "Interrompre l'extraction");
    EXPECT_EQ(t.menu, "");
    EXPECT_EQ(t.className, "");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.faceName, "MS Sans Serif");
    ExpectItems(t, {
                       {"BUTTON", 109, "&Continuer", BUTTON | BS_DEFPUSHBUTTON, 50, 80, 50, 14},
                       {"BUTTON", 108, "An&nuler", BUTTON | BS_PUSHBUTTON, 133, 80, 50, 14},
                       {"STATIC", -1, "#100", WS_CHILD | WS_VISIBLE | SS_ICON, 11, 10, 18, 20},
                       {"STATIC", -1,
                        "L'archive n'a pas \xE9t\xE9 compl\xE8tement d\xE9"
                        "compact\xE9"
                        "e.",
                        TEXT, 45, 16, 173, 14},
                       {"STATIC", -1, STR_CANCEL_EXPLANATION, TEXT, 12, 45, 210, 30},
                   });
    // The icon static names its picture by number. The table row sees it as the text "#100"; the
    // reader must also give the number itself in resourceId. Index 2 follows the row order above.
    EXPECT_EQ(t.items[2].resourceId, IDI_PROGRAM);
}

TEST(ProgramTemplates, OverwriteQuestion) {
    DialogTemplate t = Load(IDD_OVERWRITE);
    EXPECT_EQ(t.style, static_cast<DWORD>(DIALOG));
    EXPECT_EQ(t.cx, 227);
    EXPECT_EQ(t.cy, 62);
    EXPECT_EQ(t.caption, "");
    EXPECT_EQ(t.faceName, "MS Sans Serif");
    // The default button is at y 46 and the other two at 45. The rows pin the template's values as
    // they are, so aligning the buttons there means changing this table as well.
    ExpectItems(t, {
                       {"BUTTON", 113, "&Oui", BUTTON | BS_DEFPUSHBUTTON, 8, 46, 50, 14},
                       {"BUTTON", 114, "Oui pour &tous", BUTTON | BS_PUSHBUTTON, 85, 45, 50, 14},
                       {"STATIC", 112, "", TEXT, 8, 7, 210, 30},
                       {"BUTTON", 115, "&Non", BUTTON | BS_PUSHBUTTON, 162, 45, 50, 14},
                   });
}

TEST(ProgramTemplates, IconResourceIsThere) {
    const ResourceEntry* icon = FindModuleResource(RT_ICON_PICTURE, IDI_PROGRAM);
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(icon->size, 0u);
    EXPECT_NE(LoadIcon(1, MAKEINTRESOURCE(IDI_PROGRAM)), 0);
}

TEST(TemplateReader, RefusesTruncatedOrDamagedData) {
    const ResourceEntry* entry = FindModuleResource(RT_DIALOG, IDD_CANCELCONFIRM);
    ASSERT_NE(entry, nullptr);
    DialogTemplate t;
    // Tries each length from 0 to one byte short of the whole, so a cut in any field, even the
    // last, has to be refused. Load covers the full length, which must parse.
    for (uint32_t size = 0; size < entry->size; ++size)
        EXPECT_FALSE(ParseDialogTemplate(entry->data, size, &t)) << size;
    // An unknown class byte.
    std::vector<BYTE> bytes = {0xC0, 0x00, 0xC0, 0x90, 1, 0, 0, 0, 0, 10, 0, 10, 0, 0, 0,    'C',  0,   8, 0, 'F',
                               0,    1,    0,    1,    0, 5, 0, 5, 0, 7,  0, 0,  0, 0, 0x50, 0x86, 'x', 0, 0};
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), static_cast<uint32_t>(bytes.size()), &t));
    // Index 35 is the item's class byte. As nothing else changes between the two calls, the
    // refusal above can only come from the unknown class and not from a mistake in the rest of the
    // bytes.
    bytes[35] = 0x80;  // a button instead: the same bytes parse
    EXPECT_TRUE(ParseDialogTemplate(bytes.data(), static_cast<uint32_t>(bytes.size()), &t));
    EXPECT_EQ(t.items[0].className, "BUTTON");
    EXPECT_EQ(t.caption, "C");
    EXPECT_EQ(t.faceName, "F");
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. 133 *
// 6 / 4 is 199.5 and gives 199; dividing first would give 33 * 6 = 198. 14 * 13 / 8 is 22.75 and
// gives 22, where rounding would give 23.
TEST(DialogUnitsConversion, TruncatesAfterMultiplying) {
    DialogUnits base = {6, 13};
    EXPECT_EQ(DialogXToPixels(50, base), 75);
    EXPECT_EQ(DialogXToPixels(133, base), 199);
    EXPECT_EQ(DialogYToPixels(14, base), 22);
    EXPECT_EQ(DialogYToPixels(103, base), 167);
    // With this base both factors are exactly 2, so there is nothing to truncate.
    DialogUnits system = {8, 16};
    EXPECT_EQ(DialogXToPixels(240, system), 480);
    EXPECT_EQ(DialogYToPixels(127, system), 254);
}

}  // namespace
