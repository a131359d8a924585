#include "panel/qt/panel_docking.h"

#include "panel/dock_position.h"
#include "panel/qt/window_placement.h"
#include "platform/settings_store.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

SavedPlacement panelPlacement(platform::SettingsStore& settings) {
    // Off every screen the panel docks below the video window instead.
    return {settings, platform::Setting::PanelXPos, SavedPlacement::OffScreen::NotRestored};
}

platform::Rect edges(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

PanelDocking::PanelDocking(QWidget& panel, CControlPanel::Placement placement)
    : QObject(&panel), panel_(panel), placement_(placement) {}

bool PanelDocking::attach(QWidget& owner, platform::SettingsStore& settings, QSize size) {
    owner_ = &owner;
    settings_ = &settings;
    if (placement_ == CControlPanel::Placement::InsideFrame) {
        panel_.setParent(&owner);
        panel_.setFixedSize(size);
        auto* frameLayout = qobject_cast<QBoxLayout*>(owner.layout());
        if (frameLayout == nullptr) {
            return false;
        }
        frameLayout->addWidget(&panel_, 0, Qt::AlignHCenter);
        return true;
    }
    // A caption-less window owned by the frame, centred directly below it.
    panel_.setParent(&owner, Qt::Tool | Qt::FramelessWindowHint);
    // The program ends when the video window closes; the panel window does not keep it.
    panel_.setAttribute(Qt::WA_QuitOnClose, false);
    const QRect frame = owner.frameGeometry();
    panel_.setGeometry(frame.left() + (frame.width() - size.width()) / 2,
                       frame.top() + frame.height(), size.width(), size.height());
    if (const std::optional<QRect> saved = panelPlacement(settings).read()) {
        panel_.setGeometry(*saved);
        restored_ = true;
    }
    // Shown once the owner is on screen (see eventFilter); dragged by its surface.
    owner.installEventFilter(this);
    panel_.installEventFilter(this);
    return true;
}

void PanelDocking::save() {
    if (owner_ != nullptr && placement_ == CControlPanel::Placement::OwnWindow) {
        panelPlacement(*settings_).write(panel_.frameGeometry());
    }
}

void PanelDocking::redock() {
    if (owner_ == nullptr || placement_ != CControlPanel::Placement::OwnWindow || !ownerShown_) {
        return;
    }
    const QScreen* screen = owner_->screen();
    const DockPoint docked =
        dockedPosition(edges(owner_->frameGeometry()), panel_.width(), panel_.height(),
                       screen != nullptr ? edges(screen->availableGeometry()) : platform::Rect{});
    panel_.move(docked.x, docked.y);
}

bool PanelDocking::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &panel_) {
        return dragged(event);
    }
    // A window manager keeps an owned window above its owner, and minimises it with the owner,
    // only when the owner was already its window when the owned one came: the panel is shown
    // after the video window's first exposure, not before. Until then the moves and resizes
    // of the first show are no user's, and a restored placement stays as it was saved.
    if (watched == owner_ && event->type() == QEvent::Show && owner_->windowHandle() != nullptr) {
        owner_->removeEventFilter(this);
        owner_->windowHandle()->installEventFilter(this);
    } else if (owner_ != nullptr && watched == owner_->windowHandle() &&
               event->type() == QEvent::Expose && owner_->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        ownerShown_ = true;
        // Now with the window manager's frame, if it has one.
        if (!restored_) {
            redock();
        }
        Q_EMIT ownerShown();
    }
    return QObject::eventFilter(watched, event);
}

bool PanelDocking::dragged(QEvent* event) {
    // The panel has no caption: it is dragged by its own surface (the controls take their own
    // presses).
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            dragAnchor_ = press->position().toPoint();
            dragging_ = true;
        }
        return false;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            panel_.move(panel_.frameGeometry().topLeft() + (at - dragAnchor_));
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragging_ = false;
        }
        return false;
    default:
        return false;
    }
}
