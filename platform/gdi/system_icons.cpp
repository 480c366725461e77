// The system icons, drawn on first use into 32 by 32 pictures of the
// RT_ICON_PICTURE layout: stop (red disc, white cross), exclamation (yellow
// triangle, black "!"), question (white disc, blue "?"), information (blue
// disc, white "i") and application (a small window).
#include <cmath>
#include <map>
#include <vector>

#include "platform/gdi/icon.h"

namespace {

enum : BYTE { BLACK = 0, NAVY = 4, SILVER = 7, RED = 9, YELLOW = 11, BLUE = 12, WHITE = 15 };

struct Canvas {
    std::vector<BYTE> bytes;
    Canvas() : bytes(ICON_PICTURE_HEADER + ICON_SIZE * ICON_SIZE, ICON_TRANSPARENT) {
        bytes[0] = ICON_SIZE;
        bytes[1] = ICON_SIZE;
        bytes[2] = ICON_PICTURE_VERSION;
        bytes[3] = 0;
    }
    void Set(int x, int y, BYTE index) {
        if (x >= 0 && x < ICON_SIZE && y >= 0 && y < ICON_SIZE) bytes[ICON_PICTURE_HEADER + y * ICON_SIZE + x] = index;
    }
};

// Distance of a pixel's centre from the icon's centre. (Not std::hypot: its
// glibc version needs glibc 2.35, and the sum of the squares is exact here.)
double Radius(int x, int y) {
    const double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
    return std::sqrt(dx * dx + dy * dy);
}

void Disc(Canvas* canvas, BYTE fill) {
    for (int y = 0; y < ICON_SIZE; ++y) {
        for (int x = 0; x < ICON_SIZE; ++x) {
            double r = Radius(x, y);
            if (r < 14.0) canvas->Set(x, y, fill);
            else if (r < 15.5) canvas->Set(x, y, BLACK);
        }
    }
}

// A 5 by 7 character pattern, each pixel drawn as a 3 by 3 block.
void Character(Canvas* canvas, const char* const rows[7], int left, int top, BYTE ink) {
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (rows[row][column] != '#') continue;
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx) canvas->Set(left + column * 3 + dx, top + row * 3 + dy, ink);
            }
        }
    }
}

const char* const exclamationRows[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
const char* const questionRows[7] = {".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."};
const char* const informationRows[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};

Canvas Hand() {
    Canvas canvas;
    Disc(&canvas, RED);
    for (int y = 0; y < ICON_SIZE; ++y) {
        for (int x = 0; x < ICON_SIZE; ++x) {
            double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
            bool onCross = std::fabs(dx - dy) < 2.5 || std::fabs(dx + dy) < 2.5;
            if (onCross && Radius(x, y) < 9.5) canvas.Set(x, y, WHITE);
        }
    }
    return canvas;
}

Canvas Exclamation() {
    Canvas canvas;
    // A triangle standing on rows 3..29, its apex at the top middle.
    for (int y = 2; y < 30; ++y) {
        double half = (y - 2) * 14.5 / 27.0;
        for (int x = 0; x < ICON_SIZE; ++x) {
            double d = std::fabs(x + 0.5 - 16.0);
            if (d <= half - 1.2 && y < 29) canvas.Set(x, y, YELLOW);
            else if (d <= half + 0.3) canvas.Set(x, y, BLACK);
        }
    }
    Character(&canvas, exclamationRows, 9, 8, BLACK);
    return canvas;
}

Canvas Question() {
    Canvas canvas;
    Disc(&canvas, WHITE);
    Character(&canvas, questionRows, 9, 6, BLUE);
    return canvas;
}

Canvas Asterisk() {
    Canvas canvas;
    Disc(&canvas, BLUE);
    Character(&canvas, informationRows, 9, 6, WHITE);
    return canvas;
}

Canvas Application() {
    Canvas canvas;
    for (int y = 4; y < 28; ++y) {
        for (int x = 2; x < 30; ++x) {
            bool frame = y == 4 || y == 27 || x == 2 || x == 29;
            canvas.Set(x, y, frame ? BLACK : (y < 9 ? NAVY : WHITE));
        }
    }
    for (int x = 3; x < 29; ++x) canvas.Set(x, 9, SILVER);
    return canvas;
}

}  // namespace

const BYTE* SystemIconPicture(WORD id) {
    static std::map<WORD, Canvas> made;
    auto it = made.find(id);
    if (it != made.end()) return it->second.bytes.data();
    Canvas canvas;
    switch (id) {
        case 32512: canvas = Application(); break;
        case 32513: canvas = Hand(); break;
        case 32514: canvas = Question(); break;
        case 32515: canvas = Exclamation(); break;
        case 32516: canvas = Asterisk(); break;
        default: return nullptr;
    }
    return made.emplace(id, std::move(canvas)).first->second.bytes.data();
}
