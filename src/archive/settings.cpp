#include "archive/settings.h"

#include "platform/kernel/kernel.h"
#include "archive/catalogue.h"

char programPath[PATH_SIZE];
int16_t archiveFile = -1;

BYTE confirmOverwrite;
char defaultFolder[DEFAULT_FOLDER_SIZE];
char launchProgram[LAUNCH_PROGRAM_SIZE];
char welcomeTitle[WELCOME_TITLE_SIZE];
char description[DESCRIPTION_SIZE];

namespace {

// Where the split of the raw strings stands: the index of the next byte and
// the count of bytes read that are left. The count goes below 0 when a string
// ran to the end of the bytes read and its terminator was stepped over.
struct TextCursor {
    const char* text;
    int pos;
    int left;
};

// Copies the run of bytes up to the next NUL or the end of the bytes read
// into `field`, keeping only what fits with its terminator: the cursor still
// moves over the whole run, so the strings behind stay in their places.
void CopyRun(TextCursor* cursor, char* field, int fieldSize) {
    int length = 0;
    while (cursor->left > 0 && cursor->text[cursor->pos] != '\0') {
        if (length < fieldSize - 1) {
            field[length++] = cursor->text[cursor->pos];
        }
        cursor->pos++;
        cursor->left--;
    }
    field[length] = '\0';
}

// A string followed by another: its terminator is stepped over as well.
void TakeString(TextCursor* cursor, char* field, int fieldSize) {
    if (cursor->left <= 0) {
        field[0] = '\0';
        return;
    }
    CopyRun(cursor, field, fieldSize);
    cursor->pos++;
    cursor->left--;
}

void SplitSettingsText(const char* text, int count) {
    TextCursor cursor = {text, 0, count};
    TakeString(&cursor, defaultFolder, DEFAULT_FOLDER_SIZE);
    TakeString(&cursor, launchProgram, LAUNCH_PROGRAM_SIZE);
    TakeString(&cursor, welcomeTitle, WELCOME_TITLE_SIZE);
    CopyRun(&cursor, description, DESCRIPTION_SIZE);
}

}  // namespace

void OpenArchive() {
    confirmOverwrite = 0;
    defaultFolder[0] = '\0';
    launchProgram[0] = '\0';
    welcomeTitle[0] = '\0';
    description[0] = '\0';

    archiveFile = _open(programPath, _O_RDONLY | _O_BINARY);
    if (archiveFile < 0) {
        return;
    }
    _lseek(archiveFile, SETTINGS_OFFSET, 0);
    BYTE flag = 0;
    if (_read(archiveFile, &flag, 1) == 1) {
        confirmOverwrite = flag;
    }
    char text[SETTINGS_TEXT_SIZE];
    int16_t count = _read(archiveFile, text, SETTINGS_TEXT_SIZE);
    SplitSettingsText(text, count > 0 ? count : 0);

    entryCount = 0;
    totalBytes = 0;
    ScanCatalogue();
}
