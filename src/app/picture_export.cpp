/*
 * Exports the picture on screen together with a record describing it. exportShownPicture stops
 * playback, asks for a path and passes it to exportPictureTo, which copies pixels and record data
 * in one exportSource callback, so both describe the same picture. The picture file is written
 * next and its record last, and each failure ends with its own message.
 */
#include "app/picture_export.h"

#include "app/export_dialog.h"
#include "app/export_record_writer.h"
#include "engine/player.h"
#include "evidence/export_record.h"
#include "export/region_export.h"
#include "platform/message_box.h"
#include "text/text.h"

namespace {

void showExportMessage(TextKey key, platform::MessageIcon icon) {
    platform::showMessageBox(lookupText("this"), lookupText(key), icon);
}

} // namespace

void exportShownPicture(QWidget* owner, CPlayer& player, ExportState& state,
                        PanelNotices* notices) {
    stopPlaybackFor(player, notices);
    if (notices != nullptr) {
        Q_EMIT notices->exportDialogOpen(true);
    }
    // The open and closed signals bracket this call. The closing one comes before the path is
    // tested, so the panel's button is released after a cancel too.
    const std::optional<std::string> path = askExportPath(owner, state.path);
    if (notices != nullptr) {
        Q_EMIT notices->exportDialogOpen(false);
    }
    if (!path) {
        return;
    }
    // Remembered before writing, so a failed export still leaves the path for the next dialog.
    state.path = *path;
    exportPictureTo(player, *path);
}

bool exportPictureTo(CPlayer& player, const std::string& path) {
    const PictureFormat format = exportFormatForPath(path);
    ByteBuffer copy;
    PictureRegion region;
    bool copied = false;
    // Only the copy is made under the engine lock; the file is written without it.
    ShownForRecord record;
    const bool shown = player.exportSource([&](const ExportPicture& picture) {
        region = {picture.source.left, picture.source.top, picture.source.width(),
                  picture.source.height()};
        copied = copyRegionFor(format, picture.pixels, picture.header.width, picture.header.height,
                               region, copy);
        record.trackPath = picture.reader->path();
        // A frame shown as its first field alone is recorded as damaged.
        record.evidence = shownPictureEvidence(*picture.reader, picture.reader->pictureDamage() ==
                                                                        PictureDamage::SecondField
                                                                    ? PictureCondition::Damaged
                                                                    : PictureCondition::Intact);
        // Without active processing the history keeps no steps, but the region is still recorded.
        if (picture.reader->processingActive()) {
            record.history.steps = historyOf(picture.reader->imageProcessor());
        }
        record.history.region = {region.left, region.top, region.width, region.height};
    });
    // No picture was handed over; the player's damage status decides which of two messages
    // explains why.
    if (!shown) {
        const bool damaged = player.status().damage == PictureDamage::Rejected;
        showExportMessage(damaged ? "exp-damaged" : "exp-nopic", platform::MessageIcon::None);
        return false;
    }
    if (!copied || !writeRegionCopy(format, path, copy, region.width, region.height)) {
        showExportMessage("exp-error", platform::MessageIcon::None);
        return false;
    }
    // The picture file is already written here and stays when the record fails.
    if (!writeViewerExportRecord(nullptr, player, path, format, record)) {
        showExportMessage("exp-recorderror", platform::MessageIcon::Warning);
        return false;
    }
    return true;
}
