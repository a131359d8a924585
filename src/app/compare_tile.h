// One tile of the compare window: the picture of one track as its own engine shows it (each
// tile has an engine, so each decodes on its own worker), a caption with the file name, the
// camera, the picture's own time and its difference to the master time, and the tile's clock
// offset: typed in milliseconds, or set by aligning the shown picture with the master time.
#pragma once

#include "app/compare_sheet.h"
#include "base/picture_info.h"
#include "engine/player.h"
#include "panel/qt/engine_messages.h"
#include "platform/qt/video_surface.h"
#include "sync/picture_times.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>

#include <optional>
#include <string>

class CompareTile final : public QFrame {
    Q_OBJECT

public:
    explicit CompareTile(std::string path, QWidget* parent = nullptr);
    // Stops the engine's worker before the windows it draws into go.
    ~CompareTile() override;

    // Starts the tile's engine on its track; false when either fails (the reader has reported
    // why).
    bool start();

    // What the tile shows at the master time: the picture the model names (none before the
    // track's first picture) and its difference to the master time.
    void showPicture(const std::optional<tracksync::PictureTime>& picture,
                     std::optional<int64_t> differenceMs);
    void setOffset(int64_t offsetMs);

    // The position asked of the engine (none while no picture is due) and the one its last
    // posted description of a picture names.
    std::optional<int32_t> requestedPosition() const { return requested_; }
    std::optional<int32_t> shownPosition() const;
    const std::string& path() const { return path_; }
    QString caption() const { return caption_.text(); }
    // The height of the line below the picture.
    int captionHeight() const;
    // The shown picture and its data for the grid as one picture: "No picture at this time"
    // only where the track has none; where a picture is due but not shown (it cannot be read,
    // or the engine has not reached it) the text for a picture that cannot be read.
    SheetTile sheetPart();

Q_SIGNALS:
    // The offset the user typed, and the user's ask to align the tile.
    void offsetTyped(int64_t offsetMs);
    void alignRequested();

private:
    // Whether the engine's last description is of the picture asked for.
    bool showsRequested() const;
    // File name, and for a shown picture its camera, own time and difference to the master.
    QStringList description() const;
    void updateCaption();

    std::string path_;
    QString fileName_;
    platform::qt::VideoSurface surface_;
    QLabel noPicture_;
    QStackedLayout* stack_;
    QLabel caption_;
    QDoubleSpinBox offset_;
    QPushButton align_;
    EngineMessages messages_;
    std::optional<int32_t> requested_;
    std::optional<int64_t> difference_;
    int64_t offsetMs_ = 0;
    std::optional<PictureInfo> info_;
    bool started_ = false;
    CPlayer player_;
};
