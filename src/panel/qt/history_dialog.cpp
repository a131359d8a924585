/*
 * Builds the list of processing steps as text and shows it in a dialog with the track's path and
 * hash line. stepLines() is static and needs only a history and a language, so the texts can be
 * made without a dialog. The constructor fills the list and path once, whereas refreshHash()
 * renews the hash line from a timer for as long as the hash is running.
 */
#include "panel/qt/history_dialog.h"

#include "engine/player.h"
#include "panel/qt/dialog_layout.h"
#include "panel/qt/track_hash_wait.h"
#include "platform/qt/ansi_text.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString text(const char* key, Language language) {
    return platform::qt::fromAnsi(lookupTextIn(key, language));
}

const char* filterKey(int kind) {
    static constexpr const char* kKeys[] = {"tip-blur", "tip-edges", "tip-highpass1",
                                            "tip-highpass2", "hist-emboss"};
    // Kinds outside 0 to 4 get the text for none, which keeps the index inside the table.
    return kind >= 0 && kind < 5 ? kKeys[kind] : "hist-none";
}

QString stepLine(const HistoryStep& entry, Language language) {
    const ProcessingStep& step = entry.step;
    QString line;
    // The accessors return null unless the step is of their kind, so the first match picks the
    // text. Each arg() call fills the lowest-numbered marker still left, so the order of the calls
    // must agree with the numbering in the texts.
    if (const ToneStage* tone = step.tone()) {
        line = text("hist-tone", language)
                   .arg(tone->brightness(), 0, 'f', 3)
                   .arg(tone->contrast(), 0, 'f', 3)
                   .arg(tone->gamma(), 0, 'f', 3);
    } else if (const FilterStage* filter = step.filter()) {
        line = text("hist-filter", language)
                   .arg(text(filterKey(filter->kind()), language))
                   .arg(static_cast<int>(filter->strength() * 100.0));
    } else if (const GreyStage* grey = step.grey()) {
        line = text("hist-grey", language).arg(grey->red()).arg(grey->green()).arg(grey->blue());
    } else if (const BlackboxStage* box = step.blackbox()) {
        line = text("hist-blackbox", language)
                   .arg(box->left())
                   .arg(box->top())
                   .arg(box->right())
                   .arg(box->bottom());
    }
    // A step not yet committed gets the pending text appended to its line.
    return entry.committed ? line : line + text("hist-pending", language);
}

} // namespace

std::vector<std::string> CHistoryDlg::stepLines(const std::optional<ProcessingHistory>& history,
                                                Language language) {
    std::vector<std::string> lines;
    // No history at all ends here with a single line and no region. A history without steps is a
    // different case: it gets the line for none and still the region, two lines in total.
    if (!history) {
        lines.push_back(text("exp-nopic", language).toStdString());
        return lines;
    }
    int number = 1;
    for (const HistoryStep& step : history->steps) {
        // Numbers start at 1 and follow the order of the steps, so two steps give lines "1. " and
        // "2. " and the region comes third, without a number.
        lines.push_back(
            (QStringLiteral("%1. ").arg(number++) + stepLine(step, language)).toStdString());
    }
    if (history->steps.empty()) {
        lines.push_back(text("hist-none", language).toStdString());
    }
    const HistoryRegion& r = history->region;
    lines.push_back(text("hist-zoom", language)
                        .arg(r.left)
                        .arg(r.top)
                        .arg(r.width)
                        .arg(r.height)
                        .toStdString());
    return lines;
}

// The player is kept by reference and read again at each refresh, so it must outlive the dialog.
CHistoryDlg::CHistoryDlg(QWidget* owner, CPlayer& player, Language language)
    : QDialog(owner), player_(player), language_(language) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(text("hist-title", language));
    setFont(dialogFont());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("hist-steps", language), this));
    auto* list = new QListWidget(this);
    // Read once, so an open dialog keeps showing the steps as they were when it was made.
    for (const std::string& line : stepLines(player.processingHistory(), language)) {
        list->addItem(QString::fromStdString(line));
    }
    list->setMinimumWidth(520);
    layout->addWidget(list);
    const std::string path = player.trackHash().path;
    auto* track = new QLabel(text("hist-track", language).arg(QString::fromStdString(path)), this);
    track->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(track);
    hash_ = new QLabel(this);
    hash_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(hash_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(text("Ok", language), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, &CHistoryDlg::refreshHash);
    // The direct call fills the label at once and starts the timer only if the hash is still
    // running; for a finished hash it never starts.
    refreshHash();
    centreOnOwner(*this, owner);
}

void CHistoryDlg::refreshHash() {
    hash_->setText(QString::fromStdString(trackHashLine(player_, language_)));
    if (player_.trackHash().state == TrackHashJob::State::Running) {
        // Starting an active QTimer restarts its interval, so each refresh sets the next one 200
        // ms ahead until the state is no longer Running.
        poll_->start(200);
    } else {
        poll_->stop();
    }
}
