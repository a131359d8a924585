/*
 * Prints the picture on screen with its table of data. printShownPicture stops playback, checks
 * that a picture exists and asks for a printer; printPictureOn then fetches the picture as an
 * upright image and paints the page. The image owns its pixels, so the slow printing happens after
 * the exportSource callback has returned.
 */
#include "app/picture_print.h"

#include "app/print_page.h"
#include "engine/player.h"
#include "export/export_files.h"
#include "platform/message_box.h"
#include "platform/qt/ansi_text.h"
#include "text/text.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// The printer message carries the application's title, not the message caption of export.
constexpr const char* kApplicationTitle = "PVidoria";
// The literal is split because a hex escape takes every hex digit that follows: unsplit, the two
// letters f would join the escape.
constexpr TextKey kPrinterError = "Fehler beim \xF6"
                                  "ffnen des Druckertreibers!";
constexpr TextKey kDocumentName = "Kestro Druckauftrag";

// The callback does nothing; exportSource's return value alone answers.
bool hasShownPicture(CPlayer& player) {
    return player.exportSource([](const ExportPicture&) {});
}

} // namespace

std::optional<QImage> shownPictureImage(CPlayer& player) {
    std::optional<QImage> image;
    player.exportSource([&](const ExportPicture& picture) {
        const PictureRegion region{picture.source.left, picture.source.top, picture.source.width(),
                                   picture.source.height()};
        ByteBuffer copy;
        if (!cropRegion(picture.pixels, picture.header.width, picture.header.height, region, 4,
                        copy)) {
            return;
        }
        // Bytes per line come from the copy, so padding at row ends counts: 24 bytes in 2 rows
        // give 12 per line, though 3 pixels fill just 9.
        const QImage bottomUp(copy.data(), region.width, region.height,
                              static_cast<qsizetype>(copy.length() / region.height),
                              QImage::Format_BGR888);
        // Flipping also detaches the image from copy, whose buffer dies with this callback.
        QImage topDown = bottomUp.mirrored(false, true); // a deep copy
        if (!topDown.isNull()) {
            image = std::move(topDown);
        }
    });
    return image;
}

void printShownPicture(QWidget* owner, CPlayer& player, const PictureInfo& lastInfo,
                       const PanelHooks& hooks) {
    stopPlaybackFor(player, hooks);
    if (!hasShownPicture(player)) {
        // Without a picture nothing happens; a damaged one is refused in so many words.
        if (player.status().damage == PictureDamage::Rejected) {
            platform::showMessageBox(lookupText("this"), lookupText("prn-damaged"),
                                     platform::MessageIcon::None);
        }
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (askPrinter(printer, owner)) {
        printPictureOn(printer, player, lastInfo);
    }
}

bool askPrinter(QPrinter& printer, QWidget* owner) {
    QPrintDialog dialog(&printer, owner);
    // One page is printed, so the choices of range, selection and current page are switched off.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

void showPrinterError() {
    platform::showMessageBox(kApplicationTitle, lookupText(kPrinterError),
                             platform::MessageIcon::Error);
}

bool printPictureOn(QPrinter& printer, CPlayer& player, const PictureInfo& lastInfo) {
    // Fetched again after the dialog; if the picture has gone meanwhile, nothing prints and no
    // message appears.
    const std::optional<QImage> picture = shownPictureImage(player);
    if (!picture) {
        return false;
    }
    printer.setDocName(platform::qt::fromAnsi(lookupText(kDocumentName)));
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer)) {
        showPrinterError();
        return false;
    }
    const bool painted = paintPrintedPage(painter, *picture, lastInfo, chosenLanguage());
    // end() stands first so that the print job is closed even when painting failed.
    return painter.end() && painted;
}
