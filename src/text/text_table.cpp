// The built-in text table: every text the user sees, in German, English and French, encoded
// in Windows-1252. Keys are unique without regard to ASCII letter case.
#include "text/text_table.h"

const std::array<TextEntry, kTextTableRows> kTextTable{{
    {"this", "CD Video Player", "CD Video Player", "CD Video Player"},
    {"cantopentrack",
     "Die angegebene Spur kann nicht ge\xF6"
     "ffnet werden!",
     "The selected track cannot be opened!",
     "La piste s\xE9lectionn\xE9"
     "e ne peut pas \xEAtre ouverte!"},
    {"invalidtrack", "Die Datei ist keine g\xFCltige Spur!",
     "The selected file is not a valid track!",
     "Le fichier s\xE9lectionn\xE9 n'est pas une piste valide!"},
    {"nomem", "Kein Speicher verf\xFCgbar!", "No memory left!", "Plus de m\xE9moire disponible!"},
    {"poserror", "Positionierungsfehler in der Spur!", "Error while repositioning in the file!",
     "Erreur lors du positionnement dans la piste"},
    {"cantreadpic", "Das Bild kann nicht gelesen werden!\nDateifehler!",
     "The frame can't be read.\nFile error!", "L'image ne peut \xEAtre lue.\nErreur fichier!"},
    {"camera", "Kamera", "Camera", "Cam\xE9ra"},
    {"date", "Datum", "Date", "Date"},
    {"time", "Zeit", "Time", "Heure"},
    {"picture", "Bild", "Frame", "Image"},
    {"error", "Fehler!", "Error!", "Erreur!"},
    {"decompresserror", "Die Dekompression ist unerwartet gescheitert. Code:",
     "The decompression failed unexpected. Code:",
     "Echec inattendu de la d\xE9"
     "compression. Code :"},
    {"position", "Position", "Position", "Position"},
    {"pitch", "Geschwindigkeit", "Speed", "Vitesse"},
    {"scale", "Skalierung", "Scale", "Compression"},
    {"tip-start", "Positioniert an den Start der Spur",
     "Sets the actual position to the start of the track", "Premi\xE8re image de la piste"},
    {"tip-fback",
     "Schnelles Zur\xFC"
     "cklaufen",
     "Fast backward", "Retour rapide"},
    {"tip-back",
     "Spur r\xFC"
     "ckw\xE4rts abspielen",
     "Play backward",
     "Lecture invers\xE9"
     "e"},
    {"tip-sback",
     "Ein Bild zur\xFC"
     "ck",
     "Single-step backward", "Retour image / image"},
    {"tip-stop", "Wiedergabe anhalten", "Stop playing", "Arr\xEAt lecture"},
    {"tip-splay", "Ein Bild weiter", "Single-step forward", "Lecture image / image"},
    {"tip-play", "Wiedergabe", "Play", "Lecture"},
    {"tip-fplay", "Schnelles vorlaufen", "Fast forward", "Lecture rapide"},
    {"tip-end", "Positioniert an das Ende der Spur",
     "Sets the actual position the the end of the track", "Derni\xE8re image de la piste"},
    {"tip-full", "Umschaltung zwischen Halbbild- und Vollbilddarstellung",
     "Switches between field and frame view", " Commuter entre les modes trame / image pleine"},
    {"tip-export", "Aktuelles Bild wird exportiert", "Export the actual picture",
     "Exporter l'image actuelle"},
    {"tip-one", "Setzt Fenstergr\xF6sse auf Bildgr\xF6sse",
     "Resizes the window to the picture size",
     "Redimensionner la fen\xEAtre \xE0 la taille de l'image"},
    {"tip-eject",
     "Neue Spur \xF6"
     "ffnen",
     "Open a new track", "Ouvrir une nouvelle piste"},
    {"tip-search", "Sucht nach einen bestimmten Zeitstempel", "Search for a specific time stamp",
     "Recherche par date & heure"},
    {"tip-print", "Aktuelles Bild drucken", "Print current picture", "Imprimer l'image actuelle"},
    {"tip-filter", "Nach Kameras filtern", "Filter cameras", "Filtre cam\xE9ras"},
    {"exp-nopic", "Es ist kein Bild zum Exportieren vorhanden!", "There is no picture to export!",
     "Aucune image \xE0 exporter!"},
    {"exp-error", "Beim Exportieren ist ein Fehler aufgetreten!",
     "There was an error during export!", "Erreur lors de l'exportation"},
    {"orloerr_first", "Das erste Bild der Spur wurde erreicht!",
     "The first picture has been reached!", "La premi\xE8re image a \xE9t\xE9 atteinte!"},
    {"orloerr_last", "Das letzte Bild der Spur wurde erreicht!",
     "The last picture has been reached!", "La derni\xE8re image a \xE9t\xE9 atteinte!"},
    {"Seriennummer:", "Seriennummer:", "Serialnumber:", "Num\xE9ro de s\xE9rie :"},
    {"Datum:", "Datum:", "Date:", "Date :"},
    {"Uhrzeit:", "Uhrzeit:", "Time:", "Heure :"},
    {"Info:", "Info:", "Info:", "Info :"},
    {"Kamera:", "Kamera:", "Camera", "Cam\xE9ra"},
    {"Suchen Dialog", "Bildsuche", "Picture Search", "Recherche d'image"},
    {"Filter Dialog", "Kamerafilter", "Camerafilter", "Filtre cam\xE9ra"},
    {"Ok", "Ok", "Ok", "Ok"},
    {"Abbruch", "Abbruch", "Cancel", "Annuler"},
    {"allean", "Alle setzen", "Set all", "S\xE9lectionner tout"},
    {"alleaus", "Alle l\xF6schen", "Delete all", "Effacer tout"},
    {"viewtitle", "Streifenblick", "Patrolscope", "Rondescope"},
    {"modified", "Ver\xE4ndert", "Modified", "Modifi\xE9"},
    {"Filter", "Filter", "Filter", "Filtre"},
    {"Delay", "Delay", "Delay", "Delay"},
    {"Bild Nr.:", "Bild Nr.:", "Picture No.:", "Image n\xB0 :"},
    {"Kontrast", "Kontrast", "Contrast", "Contraste"},
    {"Gamma Korrektur", "Gamma Korrektur", "Gamma Correction", "Correction Gamma"},
    {"Gamma", "Gamma", "Gamma", "Gamma"},
    {"Helligkeit", "Helligkeit", "Brightness", "Luminosit\xE9"},
    {"Skalierung", "Skalierung", "Scaling", "Compression"},
    {"tip-blur", "Unscharf", "Blur", "Adoucir"},
    {"tip-cancel", "Bearbeitung abbrechen", "Cancel Image Processing",
     "Interrompre traitement de l'image"},
    {"tip-doit",
     "\xC4nderungen \xFC"
     "bernehmen",
     "Apply Changes", "Appliquer les modifications"},
    {"tip-edges", "Kanten hervorheben", "Extract Edges", "Extraire contours"},
    {"tip-grey", "In Graustufenbild umwandeln", "Convert to Grayscale Image",
     "Image noir et blanc"},
    {"tip-highpass1", "Hochpass 1", "Highpass 1", "Niveau 1"},
    {"tip-highpass2", "Hochpass 2", "Highpass 2", "Niveau 2"},
    {"tip-process", "In Bearbeitungsmodus wechseln", "Switch to Image Processing",
     "Passer au mode traitement d'image"},
    {"tip-undo",
     "R\xFC"
     "ckg\xE4ngig machen",
     "Undo Last Step", "Annuler derni\xE8re modification"},
    {"tip-undoall",
     "Alles R\xFC"
     "ckg\xE4ngig machen",
     "Undo All", "Annuler toutes les modifications"},
    {"Fehler beim \xF6"
     "ffnen des Druckertreibers!",
     "Fehler beim \xD6"
     "ffnen des Druckertreibers!",
     "Error opening printer driver!", "Erreur lors de l'ouverture du pilote imprimante"},
    {"gfxinit-error", "Die Bildbearbeitung konnte nicht initialisiert werden!",
     "Image processing could not be initialized!",
     "Le traitement d'image ne peut \xEAtre initialis\xE9!"},
    {"gfx-stufe", "Stufe", "Step", "Niveau"},
    {"gfx-stufen", "Stufen", "Steps", "Niveaux"},
    {"gfx-undo",
     "R\xFC"
     "ckg\xE4ngig",
     "Undo", "Annuler"},
    {"tip-manipulate", "Umschalten zwischen Zoom und Schw\xE4rzen",
     "Toggle between zoom and blackbox", "Commuter entre les modes Zoom / blackbox"},
    // The viewer's own command-line options (vidoria --help).
    {"help-usage",
     "Aufruf: vidoria [SPUR]\n"
     "Zeigt die Bilder einer Spur eines Orlo-Videorekorders. Die ganze Befehlszeile\n"
     "ohne Anf\xFChrungszeichen ist der Pfad der Spur; ohne Angabe fragt ein\n"
     "Dateidialog nach der Spur.",
     "Usage: vidoria [TRACK]\n"
     "Shows the pictures of a track of an Orlo video recorder. The whole command line\n"
     "without double quotes is the path of the track; without it, a file dialog asks\n"
     "for the track.",
     "Utilisation : vidoria [PISTE]\n"
     "Affiche les images d'une piste d'un enregistreur vid\xE9o Orlo. Toute la ligne de\n"
     "commande sans guillemets est le chemin de la piste ; sans chemin, une bo\xEEte\n"
     "de dialogue demande la piste."},
    {"help-help", "Zeigt diese Hilfe und endet", "Shows this help and exits",
     "Affiche cette aide et quitte"},
    {"help-version", "Zeigt die Version und endet", "Shows the version and exits",
     "Affiche la version et quitte"},
    {"no-display",
     "vidoria braucht eine grafische Sitzung (X11 oder Wayland); ohne Bildschirm: "
     "xvfb-run -a vidoria SPUR",
     "vidoria needs a graphical session (X11 or Wayland); without a display: "
     "xvfb-run -a vidoria TRACK",
     "vidoria a besoin d'une session graphique (X11 ou Wayland) ; sans \xE9"
     "cran : xvfb-run -a vidoria PISTE"},
    // The keyboard shortcuts: the names of keys and what the keys without a button do.
    {"key-ctrl", "Strg", "Ctrl", "Ctrl"},
    {"key-shift", "Umschalt", "Shift", "Maj"},
    {"key-space", "Leertaste", "Space", "Espace"},
    {"key-left", "Links", "Left", "Gauche"},
    {"key-right", "Rechts", "Right", "Droite"},
    {"key-home", "Pos1", "Home", "Origine"},
    {"key-end", "Ende", "End", "Fin"},
    {"key-escape", "Esc", "Esc",
     "\xC9"
     "chap"},
    {"key-playstop", "Wiedergabe / Anhalten", "Play / stop", "Lecture / arr\xEAt"},
    {"key-fullscreen",
     "Videofenster als Vollbild / zur\xFC"
     "ck",
     "Video window full screen / back",
     "Fen\xEAtre vid\xE9o en plein \xE9"
     "cran / retour"},
    {"key-help", "Zeigt die Tastenk\xFCrzel", "Shows the keyboard shortcuts",
     "Affiche les raccourcis clavier"},
    {"key-close", "Programm beenden", "Quit the program", "Quitter le programme"},
    {"key-title", "Tastenk\xFCrzel", "Keyboard shortcuts", "Raccourcis clavier"},
    // The panel's context menu and its About box.
    {"menu-open",
     "Spur \xF6"
     "ffnen...",
     "Open track...", "Ouvrir une piste..."},
    {"menu-norecent",
     "Keine zuletzt ge\xF6"
     "ffneten Spuren",
     "No recent tracks",
     "Aucune piste r\xE9"
     "cente"},
    {"menu-search", "Bildsuche...", "Picture search...", "Recherche d'image..."},
    {"menu-filter", "Kamerafilter...", "Camera filter...", "Filtre cam\xE9ras..."},
    {"menu-export", "Bild exportieren...", "Export picture...", "Exporter l'image..."},
    {"menu-print", "Bild drucken...", "Print picture...", "Imprimer l'image..."},
    {"menu-keys", "Tastenk\xFCrzel...", "Keyboard shortcuts...", "Raccourcis clavier..."},
    {"menu-about",
     "\xDC"
     "ber Vidoria...",
     "About Vidoria...", "\xC0 propos de Vidoria..."},
    {"about-title",
     "\xDC"
     "ber Vidoria",
     "About Vidoria", "\xC0 propos de Vidoria"},
    {"about-version", "Version", "Version", "Version"},
    {"about-fonts",
     "Die Schriften der Anzeige sind aus den Liberation-Schriften erzeugt,\n"
     "Copyright (C) 2007 Red Hat, Inc., lizenziert unter der GNU General Public\n"
     "License v.2 mit den Ausnahmen f\xFCr Schriften (Lizenztext in den Details).",
     "The fonts of the display are rendered from the Liberation fonts,\n"
     "Copyright (C) 2007 Red Hat, Inc., licensed under the GNU General Public\n"
     "License v.2 with the font exceptions (licence text in the details).",
     "Les polices de l'affichage sont rendues \xE0 partir des polices Liberation,\n"
     "Copyright (C) 2007 Red Hat, Inc., sous licence GNU General Public\n"
     "License v.2 avec les exceptions pour les polices (texte dans les d\xE9tails)."},
}};
