// The texts of the program's user interface, in Windows-1252 (non-ASCII
// characters as escapes; each constant's comment shows the text).
#pragma once

// ---- Program -----------------------------------------------------------------

// The window's caption and class name.
// Archive auto-décompactable Quillbrook (v 2.03)
inline constexpr char STR_PROGRAM_TITLE[] =
    "Archive auto-d\xE9"
    "compactable Quillbrook (v 2.03)";
// The proposed folder when neither the settings nor TEMP name one.
// C:\ (the root of drive C)
inline constexpr char STR_DEFAULT_FOLDER[] = "C:\\";

// ---- Wizard buttons ----------------------------------------------------------

// Suivant ->
inline constexpr char STR_NEXT[] = "Suivant ->";
// <- Précédent
inline constexpr char STR_BACK[] =
    "<- Pr\xE9"
    "c\xE9"
    "dent";
// Annuler
inline constexpr char STR_CANCEL[] = "Annuler";
// Terminer
inline constexpr char STR_FINISH[] = "Terminer";

// ---- Welcome page ------------------------------------------------------------

// wsprintf: entry count (32-bit), total bytes with thousands separators.
// Cette archive contient %ld fichier(s) totalisant %s octets
inline constexpr char STR_TOTALS_FORMAT[] = "Cette archive contient %ld fichier(s) totalisant %s octets";
// Cliquez sur 'Suivant' ci-dessous pour sélectionner le répertoire de destination
inline constexpr char STR_WELCOME_HINT[] =
    "Cliquez sur 'Suivant' ci-dessous pour s\xE9lectionner le r\xE9pertoire de destination";

// ---- Folder page -------------------------------------------------------------

// Répertoire de destination
inline constexpr char STR_FOLDER_TITLE[] = "R\xE9pertoire de destination";
// Cliquez sur 'Suivant' ci-dessous pour extraire le fichiers de l'archive
inline constexpr char STR_FOLDER_HINT[] = "Cliquez sur 'Suivant' ci-dessous pour extraire le fichiers de l'archive";
// L'archive va être extraite dans le répertoire suivant :
inline constexpr char STR_FOLDER_LINE1[] = "L'archive va \xEAtre extraite dans le r\xE9pertoire suivant :";
// Si vous voulez extraire l'archive dans un répertoire différent de celui
inline constexpr char STR_FOLDER_LINE2[] =
    "Si vous voulez extraire l'archive dans un r\xE9pertoire diff\xE9rent de celui";
// affiché ci-dessus, veuillez entrer le nouveau nom et son
inline constexpr char STR_FOLDER_LINE3[] = "affich\xE9 ci-dessus, veuillez entrer le nouveau nom et son";
// chemin complet.
inline constexpr char STR_FOLDER_LINE4[] = "chemin complet.";
// wsprintf: the folder.
// L'utilitaire n'a pas pu créer le dossier %s.  Veuillez entrer un autre nom de dossier.
inline constexpr char STR_FOLDER_ERROR_FORMAT[] =
    "L'utilitaire n'a pas pu cr\xE9"
    "er le dossier %s.  Veuillez entrer un autre nom de dossier.";
// Erreur de création de dossier
inline constexpr char STR_FOLDER_ERROR_CAPTION[] =
    "Erreur de cr\xE9"
    "ation de dossier";

// ---- Extraction page ---------------------------------------------------------

// Extraction des fichiers
inline constexpr char STR_EXTRACT_TITLE[] = "Extraction des fichiers";
// Veuillez patienter pendant que les fichiers sont extraits
inline constexpr char STR_EXTRACT_LINE1[] = "Veuillez patienter pendant que les fichiers sont extraits";
// dans le répertoire de destination.
inline constexpr char STR_EXTRACT_LINE2[] = "dans le r\xE9pertoire de destination.";
// wsprintf: the output path of the entry.
//  Copie de : %s
inline constexpr char STR_COPYING_FORMAT[] = " Copie de : %s";
//  Copie annulée
inline constexpr char STR_COPY_CANCELLED[] =
    " Copie annul\xE9"
    "e";
// wsprintf: the output path of the entry.
// Une erreur s'est produite lors de l'extraction de %s (ce fichier est peut-être en service).  Voulez-vous réessayer de copier le fichier ?
inline constexpr char STR_WRITE_ERROR_FORMAT[] =
    "Une erreur s'est produite lors de l'extraction de %s (ce fichier est peut-\xEAtre en service).  Voulez-vous r\xE9"
    "essayer de copier le fichier ?";
// Erreur lors de l'extraction
inline constexpr char STR_WRITE_ERROR_CAPTION[] = "Erreur lors de l'extraction";

// ---- Completion page ---------------------------------------------------------

// Extraction achevée
inline constexpr char STR_DONE_TITLE[] =
    "Extraction achev\xE9"
    "e";
// Les fichiers ont été extraits de l'archive avec succès.
inline constexpr char STR_DONE_LINE1[] = "Les fichiers ont \xE9t\xE9 extraits de l'archive avec succ\xE8s.";
// In place of the line above when entries were not extracted; wsprintf:
// their count (32-bit).
// Attention : %ld fichier(s) n'ont pas pu être extraits de l'archive.
inline constexpr char STR_DONE_NOT_ALL_FORMAT[] =
    "Attention : %ld fichier(s) n'ont pas pu \xEAtre extraits de l'archive.";
// Sélectionnez le bouton 'Terminer' pour fermer l'archive et continuer.
inline constexpr char STR_DONE_LINE2[] = "S\xE9lectionnez le bouton 'Terminer' pour fermer l'archive et continuer.";
// The maker's one-line notice.
// Archive auto-décompactable créée avec Quillbrook.
inline constexpr char STR_MAKER_NOTICE[] =
    "Archive auto-d\xE9"
    "compactable cr\xE9\xE9"
    "e avec Quillbrook.";

// ---- Cancel confirmation (dialog 107) ----------------------------------------

// Interrompre l'extraction
inline constexpr char STR_CANCEL_CAPTION[] = "Interrompre l'extraction";
// &Continuer
inline constexpr char STR_CONTINUE[] = "&Continuer";
// An&nuler
inline constexpr char STR_ABORT[] = "An&nuler";
// L'archive n'a pas été complètement décompactée.
inline constexpr char STR_CANCEL_HEADING[] =
    "L'archive n'a pas \xE9t\xE9 compl\xE8tement d\xE9"
    "compact\xE9"
    "e.";
// Si vous voulez vraiment annuler l'extraction, pressez ci-dessous sur 'Annuler'.  Si vous souhaitez continuer l'extraction, pressez sur 'Continuer'.
inline constexpr char STR_CANCEL_EXPLANATION[] =
    "Si vous voulez vraiment annuler l'extraction, pressez ci-dessous sur 'Annuler'.  Si vous souhaitez continuer "
    "l'extraction, pressez sur 'Continuer'.";

// ---- Overwrite question (dialog 108) -----------------------------------------

// &Oui
inline constexpr char STR_OW_YES[] = "&Oui";
// Oui pour &tous
inline constexpr char STR_OW_YESALL[] = "Oui pour &tous";
// &Non
inline constexpr char STR_OW_NO[] = "&Non";
// wsprintf: the output path of the entry.
// Le fichier "%s" existe déjà.  Faut-il l'écraser ?
inline constexpr char STR_OW_QUESTION_FORMAT[] =
    "Le fichier \"%s\" existe d\xE9j\xE0.  Faut-il l'\xE9"
    "craser ?";

// ---- Dialog font -------------------------------------------------------------

// Face name of both dialogs, 8 points.
// MS Sans Serif
inline constexpr char STR_DIALOG_FONT[] = "MS Sans Serif";
