// The French forms of the command line's texts, found by their English ones
// (which must stay the very texts the code says). The French ones are
// Windows-1252, letters beyond ASCII as escapes.
#include "program/console_texts.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/codepages.h"

namespace {

struct Translation {
    const char* english;
    const char* french;  // Windows-1252
};

const Translation TRANSLATIONS[] = {
    {"%s needs a value",
     "%s demande une valeur"},
    {"%s cannot be combined with another of --extract-to, --list and --test",
     "%s ne va pas avec une autre de --extract-to, --list et --test"},
    {"--overwrite takes ask, always or never, not '%s'",
     "--overwrite prend ask, always ou never, pas \xAB %s \xBB"},
    {"unknown option '%s'",
     "option inconnue \xAB %s \xBB"},
    {"choose what to do: -d DIR (--extract-to DIR), -l (--list) or -t (--test); no option shows the wizard",
     "choisissez que faire : -d DOSSIER (--extract-to DOSSIER), -l (--list) ou -t (--test) ; sans option, l'assistant s'ouvre"},
    {"--launch goes with --extract-to",
     "--launch va avec --extract-to"},
    {"--overwrite, -o and -n go with --extract-to",
     "--overwrite, -o et -n vont avec --extract-to"},
    {"%s: no ZIP archive can be read in this file (it is damaged or was not made by sfx-pack)\n",
     "%s : aucune archive ZIP lisible dans ce fichier (il est endommag\xE9 ou n'a pas \xE9t\xE9 fait par sfx-pack)\n"},
    {"%s: standard output cannot be written: %s\n",
     "%s : impossible d'\xE9" "crire sur la sortie standard : %s\n"},
    {"%s: standard output cannot be written\n",
     "%s : impossible d'\xE9" "crire sur la sortie standard\n"},
    {"No space left on device",
     "Plus de place sur le p\xE9riph\xE9rique"},
    {"Broken pipe",
     "Tube bris\xE9"},
    {"Permission denied",
     "Permission refus\xE9" "e"},
    {"Not a directory",
     "N'est pas un dossier"},
    {"Read-only file system",
     "Syst\xE8me de fichiers en lecture seule"},
    {"No such file or directory",
     "Aucun fichier ou dossier de ce nom"},
    {"Too many open files",
     "Trop de fichiers ouverts"},
    {"%s: no entry of the archive matches it (after -x)\n",
     "%s : aucune entr\xE9" "e de l'archive ne correspond (apr\xE8s -x)\n"},
    {"%s: no entry of the archive matches it\n",
     "%s : aucune entr\xE9" "e de l'archive ne correspond\n"},
    {"its path is longer than the 259 characters the extractor can make",
     "son chemin d\xE9passe les 259 caract\xE8res que l'extracteur peut cr\xE9" "er"},
    {"the file cannot be created (a folder or a read-only file of that name, or no right to write there)",
     "le fichier ne peut pas \xEAtre cr\xE9\xE9 (un dossier ou un fichier en lecture seule de ce nom, ou pas le droit d'\xE9" "crire l\xE0)"},
    {"the file could not be written whole (is the disk full?)",
     "le fichier n'a pas pu \xEAtre \xE9" "crit en entier (le disque est-il plein ?)"},
    {"the archive ends inside the entry's data (the file is cut short)",
     "l'archive s'arr\xEAte dans les donn\xE9" "es de l'entr\xE9" "e (le fichier est tronqu\xE9)"},
    {"its compressed data is damaged",
     "ses donn\xE9" "es compress\xE9" "es sont endommag\xE9" "es"},
    {"its CRC-32 does not match: the data is damaged",
     "son CRC-32 ne correspond pas : les donn\xE9" "es sont endommag\xE9" "es"},
    {"it is a symbolic link that would lead outside the folder (or cannot be made there); it was not made",
     "c'est un lien symbolique qui m\xE8nerait hors du dossier (ou qui ne peut pas y \xEAtre cr\xE9\xE9) ; il n'a pas \xE9t\xE9 cr\xE9\xE9"},
    {"its data does not give the size the archive records: the data is damaged",
     "ses donn\xE9" "es n'ont pas la taille que l'archive indique : elles sont endommag\xE9" "es"},
    {"the folder cannot be made (a read-only disk, or no right to write there)",
     "le dossier ne peut pas \xEAtre cr\xE9\xE9 (un disque en lecture seule, ou pas le droit d'\xE9" "crire l\xE0)"},
    {"it is encrypted, and the extractor cannot ask for a password",
     "elle est chiffr\xE9" "e, et l'extracteur ne peut pas demander de mot de passe"},
    {"method %d (%s) is not supported: the extractor reads stored and deflated entries only",
     "la m\xE9thode %d (%s) n'est pas prise en charge : l'extracteur ne lit que les entr\xE9" "es stock\xE9" "es et compress\xE9" "es par deflate"},
    {"method %d is not supported: the extractor reads stored and deflated entries only",
     "la m\xE9thode %d n'est pas prise en charge : l'extracteur ne lit que les entr\xE9" "es stock\xE9" "es et compress\xE9" "es par deflate"},
    {"its name holds a control character (ESC, CR, LF...), which DOS file names cannot hold",
     "son nom contient un caract\xE8re de contr\xF4le (ESC, CR, LF...), que les noms de fichiers DOS ne peuvent pas contenir"},
    {"%s: the program's own file cannot be opened: too many files are open (the limit of open files, ulimit -n, is too low; raise it and try again)\n",
     "%s : le fichier du programme ne peut pas \xEAtre ouvert : trop de fichiers sont ouverts (la limite, ulimit -n, est trop basse ; augmentez-la et r\xE9" "essayez)\n"},
    {"(damaged)",
     "(endommag\xE9)"},
    {"it could not be extracted",
     "elle n'a pas pu \xEAtre extraite"},
    {"%s: passed over: a \"..\" in its name would put it outside the folder\n",
     "%s : laiss\xE9" "e de c\xF4t\xE9 : un \xAB .. \xBB dans son nom la mettrait hors du dossier\n"},
    {"replace %s? [y]es, [n]o, [A]ll, [N]one: ",
     "remplacer %s ? [o]ui, [n]on, [T]ous, [a]ucun : "},
    {"\r%d of %d files %s, %.1f of %.1f MB (%d%%)  ",
     "\r%d fichiers sur %d %s, %.1f Mo sur %.1f (%d %%)  "},
    {"extracted",
     "extraits"},
    {"tested",
     "test\xE9s"},
    {"the DOS folder '%s' holds a character that DOS names cannot (code page 437); give it as a host folder",
     "le dossier DOS \xAB %s \xBB contient un caract\xE8re que les noms DOS n'ont pas (page de code 437) ; donnez-le comme dossier de l'h\xF4te"},
    {"the folder '%s' is longer than the 259 characters of a DOS path",
     "le dossier \xAB %s \xBB d\xE9passe les 259 caract\xE8res d'un chemin DOS"},
    {"Stopped by %s: ",
     "Arr\xEAt\xE9 par %s : "},
    {"%d of %d entries extracted to %s",
     "%d entr\xE9" "es sur %d extraites dans %s"},
    {"; %d failed",
     " ; %d en \xE9" "chec"},
    {"; %d existing files kept (--overwrite=always replaces them)",
     " ; %d fichiers existants gard\xE9s (--overwrite=always les remplace)"},
    {"it is not in the folder, or the interpreter its first line names is missing",
     "il n'est pas dans le dossier, ou l'interpr\xE9teur que nomme sa premi\xE8re ligne manque"},
    {"it is not a program this system can start",
     "ce n'est pas un programme que ce syst\xE8me peut lancer"},
    {"it is a document and there is no program to open it with (xdg-open)",
     "c'est un document et aucun programme ne peut l'ouvrir (xdg-open)"},
    {"there is no right to run it",
     "il n'y a pas le droit de le lancer"},
    {"%s: --launch: the archive names no program to start.\n",
     "%s : --launch : l'archive ne nomme aucun programme \xE0 lancer.\n"},
    {"%s: --launch: %s cannot be started: %s.\n",
     "%s : --launch : %s ne peut pas \xEAtre lanc\xE9 : %s.\n"},
    {"%s: --launch: the program is not started, as not every entry was extracted.\n",
     "%s : --launch : le programme n'est pas lanc\xE9, car des entr\xE9" "es n'ont pas \xE9t\xE9 extraites.\n"},
    {"%s: the folder %s cannot be made (%s): choose another one\n",
     "%s : le dossier %s ne peut pas \xEAtre cr\xE9\xE9 (%s) : choisissez-en un autre\n"},
    {"%s: the folder %s cannot be made (a file of that name, or no right to write there): choose another one\n",
     "%s : le dossier %s ne peut pas \xEAtre cr\xE9\xE9 (un fichier de ce nom, ou pas le droit d'\xE9" "crire l\xE0) : choisissez-en un autre\n"},
    {"Archive:",
     "Archive :"},
    {"Title:",
     "Titre :"},
    {"Folder:",
     "Dossier :"},
    {"Program:",
     "Programme :"},
    {"Replace:",
     "Remplacer :"},
    {"(none)",
     "(aucun)"},
    {"(none: TEMP, else C:\\)",
     "(aucun : TEMP, sinon C:\\)"},
    {"asks before replacing a file",
     "demande avant de remplacer un fichier"},
    {"without asking",
     "sans demander"},
    {"  Length      Date    Time    Name\n",
     "  Taille      Date    Heure   Nom\n"},
    {"%9" PRIu64 "                     %" PRId32 " file\n",
     "%9" PRIu64 "                     %" PRId32 " fichier\n"},
    {"%9" PRIu64 "                     %" PRId32 " files\n",
     "%9" PRIu64 "                     %" PRId32 " fichiers\n"},
    {"the archive ends inside its data",
     "l'archive s'arr\xEAte dans ses donn\xE9" "es"},
    {"Stopped by %s after %d of %d entries.\n",
     "Arr\xEAt\xE9 par %s apr\xE8s %d entr\xE9" "es sur %d.\n"},
    {"No errors in the %d entries of %s.\n",
     "Aucune erreur dans les %d entr\xE9" "es de %s.\n"},
    {"%d of the %d entries of %s are damaged.\n",
     "%d des %d entr\xE9" "es de %s sont endommag\xE9" "es.\n"},
    {"%s: %s\n"
        "Usage: %s [-d DIR [-o|-n] [--launch] | -l | -t] [NAME...] [-x NAME...]\n"
        "Try '%s --help' for more.\n",
     "%s : %s\n"
        "Usage : %s [-d DOSSIER [-o|-n] [--launch] | -l | -t] [NOM...] [-x NOM...]\n"
        "\xAB %s --help \xBB en dit plus.\n"},
    {"There is no desktop here to show the wizard on. To extract the files without it, run\n"
        "    %s --extract-to DIR\n"
        "(%s --help tells more), or open the file with any unzip tool: it is a ZIP archive.",
     "Il n'y a pas ici de bureau o\xF9 montrer l'assistant. Pour extraire les fichiers sans lui, lancez\n"
        "    %s --extract-to DOSSIER\n"
        "(%s --help en dit plus), ou ouvrez le fichier avec un outil unzip : c'est une archive ZIP."},
    {"Usage: %s                      the wizard (needs a desktop)\n"
        "       %s -d DIR [-o|-n] [-q] [--launch [-- ARG...]] [NAME...] [-x NAME...]\n"
        "       %s -l [NAME...] [-x NAME...]\n"
        "       %s -t [-q] [NAME...] [-x NAME...]\n"
        "       %s -h | -V\n"
        "\n"
        "A self-extracting ZIP archive. Run without options, it shows its wizard;\n"
        "the options do the same work without a window.\n"
        "\n"
        "  -d DIR, --extract-to DIR, --target DIR\n"
        "                       extract below DIR, which is made with its parents:\n"
        "                       any host folder (/srv/app, or relative to the\n"
        "                       current one), or a DOS path (C:\\OUT) when it starts\n"
        "                       with a drive letter and a colon\n"
        "  -o, --overwrite=always   replace existing files (read-only ones too)\n"
        "  -n, --overwrite=never    keep existing files\n"
        "  --overwrite=ask      ask on the terminal; the default when standard input\n"
        "                       is a terminal and the archive asks before replacing,\n"
        "                       else never\n"
        "  --launch             start the archive's program from DIR at the end and\n"
        "                       wait for it; what follows -- are its arguments, and\n"
        "                       its exit status is the run's\n"
        "  -q, --quiet          no progress or summary on standard error\n"
        "  -l, --list           the settings and the entries: size, date, time, name\n"
        "  -t, --test           decode the entries and check their CRC-32, writing nothing\n"
        "  NAME...              only the entries these names match: * any characters,\n"
        "                       ? one, [abc] one of a set; a folder takes what is in it\n"
        "  -x NAME...           leave out the entries these names match\n"
        "  --                   the end of the options\n"
        "  -h, --help           this text\n"
        "  -V, --version        the version\n"
        "\n"
        "Short options may be bundled (-qo). A name that matches no entry is named on\n"
        "standard error and makes the status 1.\n"
        "\n"
        "Exit status:\n"
        "  0  all done\n"
        "  1  one or more entries failed, were skipped after failing, or are damaged;\n"
        "     a name matched nothing; the folder cannot be made; or standard output\n"
        "     cannot be written\n"
        "  2  wrong usage, or no desktop for the wizard\n"
        "  3  the archive in this file cannot be read\n"
        "  4  stopped by Ctrl+C (SIGINT), SIGTERM or SIGHUP\n"
        "  5  out of memory\n"
        "  with --launch, the program's own status once every entry is extracted\n"
        "\n"
        "The file is also a plain ZIP archive: any unzip tool reads it.\n",
     "Usage : %s                      l'assistant (demande un bureau)\n"
        "        %s -d DOSSIER [-o|-n] [-q] [--launch [-- ARG...]] [NOM...] [-x NOM...]\n"
        "        %s -l [NOM...] [-x NOM...]\n"
        "        %s -t [-q] [NOM...] [-x NOM...]\n"
        "        %s -h | -V\n"
        "\n"
        "Une archive ZIP auto-extractible. Lanc\xE9" "e sans option, elle montre son\n"
        "assistant ; les options font le m\xEAme travail sans fen\xEAtre.\n"
        "\n"
        "  -d DOSSIER, --extract-to DOSSIER, --target DOSSIER\n"
        "                       extraire dans DOSSIER, cr\xE9\xE9 avec ses parents : tout\n"
        "                       dossier de l'h\xF4te (/srv/app, ou relatif au dossier\n"
        "                       courant), ou un chemin DOS (C:\\OUT) s'il commence par\n"
        "                       une lettre de lecteur et deux-points\n"
        "  -o, --overwrite=always   remplacer les fichiers existants (m\xEAme en lecture seule)\n"
        "  -n, --overwrite=never    garder les fichiers existants\n"
        "  --overwrite=ask      demander sur le terminal ; le d\xE9" "faut quand l'entr\xE9" "e\n"
        "                       standard est un terminal et que l'archive demande avant\n"
        "                       de remplacer, sinon never\n"
        "  --launch             lancer \xE0 la fin le programme de l'archive depuis\n"
        "                       DOSSIER et l'attendre ; ce qui suit -- lui est pass\xE9,\n"
        "                       et son code de sortie est celui de l'ex\xE9" "cution\n"
        "  -q, --quiet          ni progression ni bilan sur la sortie d'erreur\n"
        "  -l, --list           les r\xE9glages et les entr\xE9" "es : taille, date, heure, nom\n"
        "  -t, --test           d\xE9" "coder les entr\xE9" "es et v\xE9rifier leur CRC-32, sans rien \xE9" "crire\n"
        "  NOM...               seulement les entr\xE9" "es que ces noms d\xE9signent : * des\n"
        "                       caract\xE8res, ? un seul, [abc] un parmi ceux-l\xE0 ; un\n"
        "                       dossier emporte ce qu'il contient\n"
        "  -x NOM...            laisser de c\xF4t\xE9 les entr\xE9" "es que ces noms d\xE9signent\n"
        "  --                   la fin des options\n"
        "  -h, --help           ce texte\n"
        "  -V, --version        la version\n"
        "\n"
        "Les options courtes peuvent \xEAtre group\xE9" "es (-qo). Un nom qui ne d\xE9signe\n"
        "aucune entr\xE9" "e est cit\xE9 sur la sortie d'erreur et donne le code 1.\n"
        "\n"
        "Codes de sortie :\n"
        "  0  tout est fait\n"
        "  1  une ou plusieurs entr\xE9" "es en \xE9" "chec, pass\xE9" "es apr\xE8s un \xE9" "chec, ou\n"
        "     endommag\xE9" "es ; un nom ne d\xE9signe rien ; le dossier ne peut pas \xEAtre\n"
        "     cr\xE9\xE9 ; ou la sortie standard ne peut pas \xEAtre \xE9" "crite\n"
        "  2  mauvais usage, ou pas de bureau pour l'assistant\n"
        "  3  l'archive de ce fichier est illisible\n"
        "  4  arr\xEAt\xE9 par Ctrl+C (SIGINT), SIGTERM ou SIGHUP\n"
        "  5  m\xE9moire \xE9puis\xE9" "e\n"
        "  avec --launch, le code du programme une fois toutes les entr\xE9" "es extraites\n"
        "\n"
        "Le fichier est aussi une simple archive ZIP : tout outil unzip la lit.\n"},
};

constexpr size_t TRANSLATION_COUNT = sizeof TRANSLATIONS / sizeof TRANSLATIONS[0];

// The first of LC_ALL, LC_MESSAGES and LANG that is set decides, as for
// the host's own programs: "fr", "fr_FR.UTF-8", "fr_CA@euro"...
bool LocaleIsFrench() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0') continue;
        return std::strncmp(value, "fr", 2) == 0 && (value[2] == '\0' || std::strchr("_.@", value[2]) != nullptr);
    }
    return false;
}

}  // namespace

bool SpeaksFrench() {
    static const bool french = LocaleIsFrench();
    return french;
}

const char* Say(const char* english) {
    if (!SpeaksFrench()) return english;
    // Each French text is made UTF-8 once, on first use.
    static std::string utf8[TRANSLATION_COUNT];
    for (size_t i = 0; i < TRANSLATION_COUNT; i++) {
        if (std::strcmp(TRANSLATIONS[i].english, english) != 0) continue;
        if (utf8[i].empty()) utf8[i] = AnsiToUtf8(TRANSLATIONS[i].french);
        return utf8[i].c_str();
    }
    return english;
}
