// The built-in text table: every text the user sees, in German, English and French, encoded
// in Windows-1252. Keys are unique without regard to ASCII letter case.
#include "text/text_table.h"

// Each row holds the key, then German, English and French. Some literals are split after a \x
// escape because the escape takes in all hex digits that follow: written in one piece, "ge\xF6"
// and "ffnet" would read as \xF6ff and not as one character. Split the same way before a letter a
// to f or a digit. Placeholders such as %d or %1 have to appear in all three texts of a row. The
// row count is fixed by kTextTableRows: more rows do not compile, while fewer leave empty entries
// at the end, so change both together.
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
    {"help-compare-args", "SPUR SPUR [SPUR [SPUR]]", "TRACK TRACK [TRACK [TRACK]]",
     "PISTE PISTE [PISTE [PISTE]]"},
    {"help-compare", "Zeigt zwei bis vier Spuren nebeneinander auf einer gemeinsamen Uhr",
     "Shows two to four tracks side by side on one clock",
     "Affiche deux \xE0 quatre pistes c\xF4te \xE0 c\xF4te sur une horloge commune"},
    {"cmp-count", "--compare braucht zwei bis vier Spuren.", "--compare needs two to four tracks.",
     "--compare demande deux \xE0 quatre pistes."},
    {"no-display",
     "vidoria braucht eine grafische Sitzung (X11 oder Wayland); ohne Bildschirm: "
     "xvfb-run -a vidoria SPUR",
     "vidoria needs a graphical session (X11 or Wayland); without a display: "
     "xvfb-run -a vidoria TRACK",
     "vidoria a besoin d'une session graphique (X11 ou Wayland) ; sans \xE9"
     "cran : xvfb-run -a vidoria PISTE"},
    // The keyboard shortcuts: what the keys without a button do (the toolkit names the keys).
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
    {"key-timeline", "Zeigt die Zeitleiste der Spur", "Shows the timeline of the track",
     "Affiche la chronologie de la piste"},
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
    {"menu-compare", "Mit einer anderen Spur vergleichen...", "Compare with another track...",
     "Comparer avec une autre piste..."},
    {"menu-video", "Bereich als Video exportieren...", "Export range as video...",
     "Exporter une plage en vid\xE9o..."},
    {"video-title", "Bereich als Video exportieren", "Export range as video",
     "Exporter une plage en vid\xE9o"},
    {"video-from", "Von:", "From:", "De :"},
    {"video-to", "Bis:", "To:", "\xC0 :"},
    {"video-cameras", "Kameras:", "Cameras:", "Cam\xE9ras :"},
    {"video-allcameras", "alle", "all", "toutes"},
    {"video-format", "Format:", "Format:", "Format :"},
    {"video-mkv", "Verlustfrei f\xFCr das Labor (FFV1, .mkv)", "Lossless for the lab (FFV1, .mkv)",
     "Sans perte pour le laboratoire (FFV1, .mkv)"},
    {"video-mp4", "F\xFCr jeden Player (H.264, .mp4)", "For any player (H.264, .mp4)",
     "Pour tout lecteur (H.264, .mp4)"},
    {"video-burnin", "Datum und Uhrzeit ins Bild schreiben", "Write date and time into the picture",
     "Inscrire la date et l'heure dans l'image"},
    {"video-file", "Datei:", "File:", "Fichier :"},
    {"video-browse", "Durchsuchen...", "Browse...", "Parcourir..."},
    {"video-hashing",
     "Pr\xFC"
     "fsumme der Spur wird berechnet...",
     "Hashing the track...", "Calcul de l'empreinte de la piste..."},
    {"video-reading",
     "Bilder werden gepr\xFC"
     "ft...",
     "Checking the pictures...", "V\xE9rification des images..."},
    {"video-encoding", "Video wird geschrieben...", "Writing the video...",
     "\xC9"
     "criture de la vid\xE9o..."},
    {"video-done", "%d Bilder wurden als Video exportiert:", "%d pictures were exported as video:",
     "%d images ont \xE9t\xE9 export\xE9"
     "es en vid\xE9o :"},
    {"video-unreadable", "%d Bilder waren nicht lesbar und fehlen im Video.",
     "%d pictures could not be read and are missing from the video.",
     "%d images \xE9taient illisibles et manquent dans la vid\xE9o."},
    {"video-damaged",
     "%d Bilder sind besch\xE4"
     "digt: sie zeigen nur ihr erstes Halbbild.",
     "%d pictures are damaged: each shows its first field alone.",
     "%d images sont endommag\xE9"
     "es : chacune ne montre que sa premi\xE8re trame."},
    {"video-none", "Im gew\xE4hlten Bereich wird kein Bild gezeigt.",
     "No picture is shown in the chosen range.",
     "Aucune image n'est affich\xE9"
     "e dans la plage choisie."},
    {"video-error", "Das Video konnte nicht geschrieben werden:", "The video could not be written:",
     "La vid\xE9o n'a pas pu \xEAtre \xE9"
     "crite :"},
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
    // A picture whose stream decoding rejects: the idle screen, the display's mark, export
    // and print.
    {"pic-damaged",
     "Bild besch\xE4"
     "digt: Seine Daten lassen sich nicht dekodieren, es wird nicht angezeigt.",
     "Picture damaged: its data cannot be decoded, so it is not shown.",
     "Image endommag\xE9"
     "e : ses donn\xE9"
     "es ne peuvent pas \xEAtre d\xE9"
     "cod\xE9"
     "es, elle n'est pas affich\xE9"
     "e."},
    {"damaged",
     "Besch\xE4"
     "digt",
     "Damaged", "Endommag\xE9"},
    {"exp-damaged",
     "Das Bild ist besch\xE4"
     "digt und wird nicht exportiert!",
     "The picture is damaged and is not exported!",
     "L'image est endommag\xE9"
     "e et n'est pas export\xE9"
     "e!"},
    {"prn-damaged",
     "Das Bild ist besch\xE4"
     "digt und wird nicht gedruckt!",
     "The picture is damaged and is not printed!",
     "L'image est endommag\xE9"
     "e et n'est pas imprim\xE9"
     "e!"},
    // The compare window: several tracks on one clock.
    {"cmp-title", "Spuren vergleichen", "Compare tracks", "Comparer des pistes"},
    {"cmp-master", "Leitzeit:", "Master time:", "Heure ma\xEEtre :"},
    {"cmp-offset", "Versatz:", "Offset:",
     "D\xE9"
     "calage :"},
    {"cmp-align", "Auf Leitzeit ausrichten", "Align to master time",
     "Aligner sur l'heure ma\xEEtre"},
    {"cmp-nopicture", "Kein Bild zu dieser Zeit", "No picture at this time",
     "Pas d'image \xE0 cette heure"},
    {"cmp-clock", "Leitzeit von %d Spuren", "Master time of %d tracks",
     "Heure ma\xEEtre de %d pistes"},
    {"cmp-reading", "Bildzeiten werden gelesen...", "Reading picture times...",
     "Lecture des heures des images..."},
    {"menu-history", "Bearbeitungsverlauf...", "Processing history...",
     "Historique du traitement..."},
    {"menu-report", "Bericht der Spur schreiben...", "Write track report...",
     "\xC9"
     "crire le rapport de la piste..."},
    {"menu-timeline", "Zeitleiste", "Timeline", "Chronologie"},
    // The timeline window.
    {"tl-title", "Zeitleiste", "Timeline", "Chronologie"},
    {"tl-unchecked",
     "Ungepr\xFC"
     "ft",
     "Not checked yet", "Pas encore v\xE9rifi\xE9"},
    {"tl-shown", "Gezeigtes Bild", "Shown picture",
     "Image affich\xE9"
     "e"},
    {"tl-headers", "Die Bildk\xF6pfe werden gelesen... %1 %", "Reading the picture headers... %1 %",
     "Lecture des en-t\xEAtes... %1 %"},
    {"tl-checksums",
     "Die Pr\xFC"
     "fsummen werden gepr\xFC"
     "ft... %1 %",
     "Checking the checksums... %1 %", "V\xE9rification des sommes de contr\xF4le... %1 %"},
    {"tl-complete",
     "%1 Bilder, %2 Kameras, alle Pr\xFC"
     "fsummen gepr\xFC"
     "ft",
     "%1 pictures, %2 cameras, all checksums checked",
     "%1 images, %2 cam\xE9ras, toutes les sommes de contr\xF4le v\xE9rifi\xE9"
     "es"},
    {"tl-failed", "Die Spur kann nicht gelesen werden: %1", "The track cannot be read: %1",
     "La piste ne peut pas \xEAtre lue : %1"},
    {"tl-notrack",
     "Keine Spur ge\xF6"
     "ffnet.",
     "No track open.", "Aucune piste ouverte."},
    {"tl-hint", "Mausrad: Zoom, Ziehen: Verschieben, Pos1: ganze Spur, Klick: Bild zeigen",
     "Wheel: zoom, drag: pan, Home: whole track, click: show the picture",
     "Molette : zoom, glisser : d\xE9placer, Origine : piste enti\xE8re, clic : afficher l'image"},
    {"tl-position", "Position %1", "Position %1", "Position %1"},
    {"hist-title", "Bearbeitungsverlauf", "Processing history", "Historique du traitement"},
    {"hist-none", "Keine Bearbeitungsschritte.", "No processing steps.",
     "Aucune \xE9tape de traitement."},
    {"hist-tone", "Tonwerte: Helligkeit %1, Kontrast %2, Gamma %3",
     "Tone: brightness %1, contrast %2, gamma %3",
     "Tons : luminosit\xE9 %1, contraste %2, gamma %3"},
    {"hist-filter", "Filter %1, St\xE4rke %2 %", "Filter %1, strength %2 %",
     "Filtre %1, intensit\xE9 %2 %"},
    {"hist-emboss", "Relief", "Emboss", "Relief"},
    {"hist-grey", "Graustufen (Gewichte R %1, G %2, B %3 von 65536)",
     "Grey (weights R %1, G %2, B %3 of 65536)",
     "Niveaux de gris (poids R %1, V %2, B %3 sur 65536)"},
    {"hist-blackbox", "Schw\xE4rzung: links %1, oben %2, rechts %3, unten %4",
     "Blackbox: left %1, top %2, right %3, bottom %4",
     "Masquage : gauche %1, haut %2, droite %3, bas %4"},
    {"hist-zoom", "Ausschnitt: links %1, unten %2, %3 \xD7 %4 Pixel",
     "Region: left %1, bottom %2, %3 \xD7 %4 pixels",
     "Zone : gauche %1, bas %2, %3 \xD7 %4 pixels"},
    {"hist-pending",
     " (noch nicht \xFC"
     "bernommen)",
     " (not yet applied)", " (pas encore appliqu\xE9)"},
    {"hist-track", "Spur: %1", "Track: %1", "Piste : %1"},
    {"hist-hashing", "SHA-256 wird berechnet... %1 %", "Computing SHA-256... %1 %",
     "Calcul du SHA-256... %1 %"},
    {"hist-hashfail", "SHA-256 nicht verf\xFCgbar: die Spur kann nicht gelesen werden",
     "SHA-256 unavailable: the track cannot be read",
     "SHA-256 indisponible : la piste ne peut pas \xEAtre lue"},
    {"hist-steps", "Angewandte Schritte", "Applied steps",
     "\xC9tapes appliqu\xE9"
     "es"},
    {"exp-hashing",
     "Die Spur wird gepr\xFC"
     "ft (SHA-256)...",
     "Hashing the track (SHA-256)...", "Calcul de l'empreinte de la piste (SHA-256)..."},
    {"exp-recorderror", "Der Begleitdatensatz konnte nicht geschrieben werden!",
     "The export record could not be written!",
     "L'enregistrement de l'exportation n'a pas pu \xEAtre \xE9"
     "crit!"},
    {"rep-progress", "Der Bericht wird geschrieben...", "Writing the report...",
     "\xC9"
     "criture du rapport..."},
    {"rep-cancel", "Abbrechen", "Cancel", "Annuler"},
    {"rep-error", "Der Bericht konnte nicht geschrieben werden!",
     "The report could not be written!",
     "Le rapport n'a pas pu \xEAtre \xE9"
     "crit!"},
    {"rep-title", "Bericht zur Spur", "Track report", "Rapport de la piste"},
    {"rep-program", "Programm", "Program", "Programme"},
    {"rep-written", "Erstellt (UTC)", "Written (UTC)", "\xC9tabli (UTC)"},
    {"rep-timezone", "Zeitzone der Ortszeiten", "Time zone of local times",
     "Fuseau des heures locales"},
    {"rep-case", "Fall", "Case", "Affaire"},
    {"rep-examiner",
     "Pr\xFC"
     "fer",
     "Examiner", "Examinateur"},
    {"rep-track", "Spur", "Track", "Piste"},
    {"rep-size",
     "Gr\xF6\xDF"
     "e (Bytes)",
     "Size (bytes)", "Taille (octets)"},
    {"rep-form", "Kopfform", "Header form", "Format d'en-t\xEAte"},
    {"rep-slots",
     "Pl\xE4tze: Gr\xF6\xDF"
     "e \xD7 Anzahl (in der Datei)",
     "Slots: size \xD7 count (in the file)", "Emplacements : taille \xD7 nombre (dans le fichier)"},
    {"rep-writeindex", "Schreibindex, umgelaufen", "Write index, wrapped",
     "Index d'\xE9"
     "criture, boucl\xE9"},
    {"rep-range", "Bereich (Positionen)", "Range (positions)", "Plage (positions)"},
    {"rep-firstlast", "Erstes und letztes Bild", "First and last picture",
     "Premi\xE8re et derni\xE8re image"},
    {"rep-yes", "ja", "yes", "oui"},
    {"rep-no", "nein", "no", "non"},
    {"rep-summary", "Zusammenfassung", "Summary", "R\xE9sum\xE9"},
    {"rep-pictures", "Bilder", "Pictures", "Images"},
    {"rep-intact", "unver\xE4ndert", "intact", "intacte"},
    {"rep-altered", "ver\xE4ndert", "altered",
     "modifi\xE9"
     "e"},
    {"rep-unreadable", "unlesbar", "unreadable", "illisible"},
    {"rep-beyond", "Positionen jenseits des Dateiendes", "Positions beyond the end of the file",
     "Positions au-del\xE0 de la fin du fichier"},
    {"rep-cameras", "Kameras", "Cameras", "Cam\xE9ras"},
    {"rep-count", "Anzahl", "Count", "Nombre"},
    {"rep-first", "Erstes", "First", "Premi\xE8re"},
    {"rep-last", "Letztes", "Last", "Derni\xE8re"},
    {"rep-timeline", "Zeitleiste", "Timeline", "Chronologie"},
    {"rep-anomalies", "Auff\xE4lligkeiten", "Anomalies", "Anomalies"},
    {"rep-noanomaly", "Keine Auff\xE4lligkeiten.", "No anomalies.", "Aucune anomalie."},
    {"rep-kind", "Art", "Kind", "Type"},
    {"rep-positions", "Positionen", "Positions", "Positions"},
    {"rep-text", "Beschreibung", "Description", "Description"},
    {"rep-picturetable", "Bilder der Spur", "Pictures of the track", "Images de la piste"},
    {"rep-slot", "Platz", "Slot", "Empl."},
    {"rep-localtime", "Ortszeit", "Local time", "Heure locale"},
    {"rep-utcms", "UTC (ms)", "UTC (ms)", "UTC (ms)"},
    {"rep-stored", "Gespeichert", "Stored",
     "Stock\xE9"
     "e"},
    {"rep-computed", "Berechnet", "Computed",
     "Calcul\xE9"
     "e"},
    {"rep-state", "Zustand", "State", "\xC9tat"},
    {"rep-page", "Seite %1", "Page %1", "Page %1"},
    {"rep-gap",
     "L\xFC"
     "cke",
     "Gap", "Lacune"},
    {"rep-clockback",
     "Uhr zur\xFC"
     "ck",
     "Clock back", "Horloge en arri\xE8re"},
    {"rep-duplicate", "Doppelte Zeit", "Duplicate time", "Heure en double"},
    {"rep-kunreadable", "Unlesbar", "Unreadable", "Illisible"},
    {"rep-kaltered", "Ver\xE4ndert", "Altered",
     "Modifi\xE9"
     "e"},
    {"rep-kbeyond", "Jenseits der Datei", "Beyond the file", "Hors du fichier"},
}};
