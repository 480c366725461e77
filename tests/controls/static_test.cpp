// Statics: word wrapping at spaces and line breaks, prefixes, the one-line
// style, the black frame that leaves its inside alone, the parent's
// background, the icon.
#include <gtest/gtest.h>

#include <string>

#include "controls_support.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/layer.h"

namespace {

struct MeasureDC {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ~MeasureDC() {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
};

std::vector<std::string> Wrap(const std::string& text, int16_t width, bool prefix = false) {
    MeasureDC measure;
    std::vector<std::string> lines;
    for (const TextLine& line : WrapText(measure.dc, text, width, prefix))
        lines.push_back(text.substr(line.start, line.end - line.start));
    return lines;
}

int16_t Width(const std::string& text, bool prefix = true) {
    MeasureDC measure;
    return PrefixedTextWidth(measure.dc, text, prefix);
}

TEST(WrapText, BreaksAtSpacesWithinTheWidth) {
    const std::string text = "Si vous voulez vraiment annuler l'extraction, pressez ci-dessous sur 'Annuler'.";
    int16_t width = Width("Si vous voulez vraiment annuler");
    std::vector<std::string> lines = Wrap(text, width);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(Width(line), width) << line;
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(lines[0], "Si vous voulez vraiment annuler");
    EXPECT_EQ(joined, text);  // only the spaces at the breaks are gone
}

TEST(WrapText, LineBreaksLongWordsAndPrefixes) {
    EXPECT_EQ(Wrap("un\r\ndeux\ntrois\r\n\r\n", 500), (std::vector<std::string>{"un", "deux", "trois", "", ""}));
    // A word wider than the line is cut where it stops fitting.
    std::vector<std::string> cut = Wrap("ABCDEFGHIJKLMNOP", Width("ABCDE"));
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut[0], "ABCDE");
    // "&" takes no room when it is a prefix.
    EXPECT_EQ(Width("&Oui"), Width("Oui"));
    EXPECT_EQ(Width("A&&B"), Width("A&B", false));
    EXPECT_EQ(MnemonicOf("Oui pour &tous"), 't');
    EXPECT_EQ(MnemonicOf("A&&B"), 0);
}

// Rows of the parent's surface where a control shows ink (text pixels).
int InkRows(HWND control, uint32_t background) {
    std::vector<TopLevelPicture> pictures = UserTopLevelPictures();
    const Surface* surface = pictures.back().surface;
    POINT origin = {0, 0};
    ClientToScreen(control, &origin);
    RECT client;
    GetClientRect(control, &client);
    int rows = 0;
    for (int y = 0; y < client.bottom; ++y) {
        bool ink = false;
        for (int x = 0; x < client.right; ++x) {
            int sx = origin.x - pictures.back().x + x;
            int sy = origin.y - pictures.back().y + y;
            if (surface->pixels[static_cast<size_t>(sy) * surface->width + sx] != background) ink = true;
        }
        rows += ink ? 1 : 0;
    }
    return rows;
}

TEST(Static, LeftWrapsAndLeftNoWordWrapKeepsOneLine) {
    HWND parent = MakeParentWindow(400, 300);
    const char* text =
        "Le fichier existe d\xE9j\xE0.  Faut-il l'\xE9"
        "craser ? Oui, non, ou pour tous.";
    HWND wrapped = MakeControl(parent, "STATIC", text, SS_LEFT, 10, 10, 150, 120, -1);
    HWND single = MakeControl(parent, "STATIC", text, SS_LEFTNOWORDWRAP, 10, 140, 150, 120, -1);
    Drain();
    int16_t line = static_cast<int16_t>(HIWORD(GetDialogBaseUnits()));
    // White is the parent's background (its class brush).
    EXPECT_GT(InkRows(wrapped, 0xFFFFFF), line + 2);
    EXPECT_LE(InkRows(single, 0xFFFFFF), line);
}

// The pixels of a control's client area on its top-level window's surface.
std::vector<uint32_t> ClientPixels(HWND control) {
    std::vector<TopLevelPicture> pictures = UserTopLevelPictures();
    const Surface* surface = pictures.back().surface;
    POINT origin = {0, 0};
    ClientToScreen(control, &origin);
    RECT client;
    GetClientRect(control, &client);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            int sx = origin.x - pictures.back().x + x;
            int sy = origin.y - pictures.back().y + y;
            pixels.push_back(surface->pixels[static_cast<size_t>(sy) * surface->width + sx]);
        }
    }
    return pixels;
}

TEST(Static, AOneLineTextThatKeepsItsStartLooksAsIfPaintedWhole) {
    // Only the end of a status line is painted again when its start stays;
    // whatever came before, the line must look as a fresh one with its
    // last text does. Texts that share more or less of their start, with
    // glyphs that reach out of their cells, longer and shorter ones, one
    // with a prefix character.
    const char* texts[] = {
        "Copie de C:\\DOSSIER\\fichier-00001.txt",
        "Copie de C:\\DOSSIER\\fichier-00002.txt",
        "Copie de C:\\DOSSIER\\fjord\\jwf.txt",
        "Copie de C:\\DOSSIER\\f",
        "Copie de C:\\DOSSIER\\fichier tr\xE8s long qui d\xE9passe la largeur de la ligne.txt",
        "Copie de C:\\DOSSIER\\W&V.txt",
        "Copie de C:\\DOSSIER\\Wj.txt",
        "Co",
        "Copie de C:\\AUTRE\\fichier-00003.txt",
        // The same end behind a middle of the same width, a different one, or
        // one of other letters; a middle change in a text wider than the line.
        "Copie de C:\\AUTRE\\fichier-00004.txt",
        "Copie de C:\\AUTRE\\fichier-0000W.txt",
        "Copie de C:\\AUTRE\\fichier-000jj.txt",
        "Copie de C:\\BUTRE\\fichier-000jj.txt",
        "Copie de C:\\BUTRE\\fichier-000jj.tx",
        "Copie de C:\\BUTRE\\fichier-000jj.txt.txt",
        "Copie de C:\\B\\1\\fichier tr\xE8s long qui d\xE9passe la largeur de la ligne.txt",
        "Copie de C:\\B\\2\\fichier tr\xE8s long qui d\xE9passe la largeur de la ligne.txt",
        "Copie de C:\\B\\22\\fichier tr\xE8s long qui d\xE9passe la largeur de la ligne.txt",
    };
    HWND parent = MakeParentWindow(400, 300);
    HWND changing = MakeControl(parent, "STATIC", "", WS_BORDER | SS_LEFTNOWORDWRAP, 10, 10, 300, 20, -1);
    Drain();
    for (const char* text : texts) {
        SetWindowText(changing, text);
        Drain();
        HWND fresh = MakeControl(parent, "STATIC", text, WS_BORDER | SS_LEFTNOWORDWRAP, 10, 40, 300, 20, -1);
        Drain();
        EXPECT_EQ(ClientPixels(changing), ClientPixels(fresh)) << text;
        DestroyWindow(fresh);
        Drain();
    }
}

TEST(Static, OneLineTextsChangedTwiceBeforeAPaintOrWithoutPrefixes) {
    // Two changes before the line is painted again, each keeping start and
    // end; and "&" shown as it stands in a static without prefixes.
    struct Case {
        LONG style;
        std::vector<std::string> texts;
    } cases[] = {
        {0,
         {"Copie de C:\\DOSSIER\\fichier-00001.txt", "Copie de C:\\DOSSIER\\fichier-11111.txt",
          "Copie de C:\\DOSSIER\\fichier-11112.txt"}},
        {0, {"Copie de C:\\DOSSIER\\ab.txt", "Copie de C:\\DOSSIER\\abWWWW.txt", "Copie de C:\\DOSSIER\\ab.txt.txt"}},
        {SS_NOPREFIX,
         {"Copie de C:\\D&S\\R&D-00001.txt", "Copie de C:\\D&S\\R&D-00002.txt", "Copie de C:\\D&S\\R&&D-00002.txt"}},
    };
    HWND parent = MakeParentWindow(400, 300);
    for (const Case& c : cases) {
        HWND changing = MakeControl(parent, "STATIC", c.texts[0].c_str(), WS_BORDER | SS_LEFTNOWORDWRAP | c.style, 10,
                                    10, 300, 20, -1);
        Drain();
        for (const std::string& text : c.texts) SetWindowText(changing, text.c_str());
        Drain();
        HWND fresh = MakeControl(parent, "STATIC", c.texts.back().c_str(), WS_BORDER | SS_LEFTNOWORDWRAP | c.style, 10,
                                 40, 300, 20, -1);
        Drain();
        EXPECT_EQ(ClientPixels(changing), ClientPixels(fresh)) << c.texts.back();
        DestroyWindow(fresh);
        DestroyWindow(changing);
        Drain();
    }
}

TEST(Static, BlackFrameLeavesItsInsideAlone) {
    HWND parent = MakeParentWindow(400, 300);
    HWND frame = MakeControl(parent, "STATIC", "", WS_DLGFRAME | SS_BLACKFRAME, 20, 20, 200, 24, 104);
    Drain();
    // Paint the inside as the wizard's progress bar does, then repaint the
    // frame: the inside keeps its colour.
    RECT client;
    GetClientRect(frame, &client);
    HDC dc = GetDC(frame);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT inner = {1, 1, static_cast<int16_t>(client.right - 1), static_cast<int16_t>(client.bottom - 1)};
    FillRect(dc, &inner, blue);
    DeleteObject(blue);
    ReleaseDC(frame, dc);
    InvalidateRect(frame, nullptr, TRUE);
    Drain();
    std::vector<TopLevelPicture> pictures = UserTopLevelPictures();
    const Surface* surface = pictures.back().surface;
    POINT origin = {0, 0};
    ClientToScreen(frame, &origin);
    auto at = [&](int x, int y) {
        return surface->pixels[static_cast<size_t>(origin.y - pictures.back().y + y) * surface->width +
                               (origin.x - pictures.back().x + x)];
    };
    EXPECT_EQ(at(0, 0), 0x000000u);
    EXPECT_EQ(at(client.right - 1, client.bottom - 1), 0x000000u);
    EXPECT_EQ(at(5, 5), 0x0000FFu);
}

TEST(Static, IconMessages) {
    HWND parent = MakeParentWindow(400, 300);
    HWND icon = MakeControl(parent, "STATIC", "", SS_ICON, 20, 20, 10, 10, -1);
    HICON hand = LoadIcon(0, IDI_HAND);
    ASSERT_NE(hand, 0);
    EXPECT_EQ(SendMessage(icon, STM_SETICON, hand, 0), 0);
    EXPECT_EQ(SendMessage(icon, STM_SETICON, hand, 0), hand);
    EXPECT_EQ(SendMessage(icon, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

}  // namespace
