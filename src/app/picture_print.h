// The viewer's print of the picture on screen (the panel's print button): one page with the
// picture as image processing shows it, cut to the zoom region, and a table of its data from
// the panel's copy of the last picture information. Runs on the user-interface thread. Qt's
// print dialog keeps its "print to file" choice, so a PDF file can be printed too.
#pragma once

#include "app/panel_hooks.h"
#include "base/picture_info.h"

#include <QImage>

#include <optional>

class CPlayer;
class QPrinter;
class QWidget;

// Stops playback; without a picture does nothing more (for a damaged picture that is not
// shown it says so in a message box); otherwise asks for the printer and prints. lastInfo is
// read when the page is drawn, after the dialog.
void printShownPicture(QWidget* owner, CPlayer& player, const PictureInfo& lastInfo,
                       const PanelHooks& hooks = {});

// The print dialog over owner, with print to file kept; true when the user chose to print.
bool askPrinter(QPrinter& printer, QWidget* owner);
// The message box for a printer that cannot be opened.
void showPrinterError();

// Prints on a printer already set up. Shows the printer message when the printer cannot be
// opened; true when a page was printed.
bool printPictureOn(QPrinter& printer, CPlayer& player, const PictureInfo& lastInfo);

// The engine's shown picture cut to the zoom region, top row first; none without a picture
// or when memory is short.
std::optional<QImage> shownPictureImage(CPlayer& player);
