#!/bin/sh
# Le programme que l'archive de démonstration lance quand on clique sur
# « Terminer » : il part du dossier de destination et y laisse une trace.
echo "BIENVENU.SH : les fichiers de l'archive sont dans $(pwd)"
echo "Lancé par l'archive de démonstration Quillbrook le $(date '+%d/%m/%Y à %H:%M:%S')." > DEMARRE.TXT
