// The processing history dialog: the steps as they stand after undo, with their values, the
// zoomed region, and the track's SHA-256 once the engine has hashed it.
#include "panel/qt/history_dialog.h"
#include "viewer_fixture.h"

#include "base/sha256.h"

#include <QLabel>
#include <QListWidget>

namespace {

// Checks what the history dialog lists for a given processing state and how it words the cases
// without one. The first test drives a real player through tone, grey, a blur taken back and a
// filter left unapplied, then opens the dialog on that state, compares its rows and waits for the
// hash. The second calls the static stepLines directly, so it needs neither a viewer nor a track.
// The engine has to be idle before the dialog is built, because the rows are read once, straight
// after construction.
TEST(HistoryDialog, ListsTheAppliedStepsAndTheTrackHash) {
    DemoTracks tracks;
    const std::string track = tracks.make("history.trk", 3);
    Viewer viewer(track);
    ASSERT_TRUE(viewer.settledAt(0));
    CPlayer& player = viewer.panel->player();
    ASSERT_TRUE(player.setProcessing(true));
    player.setTone(ToneParameter::Brightness, 750);
    player.request(PanelButton::Apply);
    player.request(PanelButton::Grey);
    player.setFilterKind(FilterStage::Blur);
    player.setFilterStrength(400);
    player.request(PanelButton::Apply);
    player.request(PanelButton::Undo); // takes the blur back
    ASSERT_TRUE(viewer.idle());
    // Without this pause the neutral filter could arrive after the Edges setting below and replace
    // it.
    QTest::qWait(50); // the panel answers the undo by sending its (neutral) filter again
    ASSERT_TRUE(viewer.idle());
    player.setFilterKind(FilterStage::Edges);
    player.setFilterStrength(250); // shown, not applied
    ASSERT_TRUE(viewer.idle());

    CHistoryDlg dialog(viewer.panel, player, Language::English);
    const auto* list = dialog.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines << list->item(i)->text();
    }
    // Brightness 750 is listed as 0.500 and strength 250 as 25 %. The blur leaves no row and no
    // gap in the numbers, so the edge filter is step 3.
    EXPECT_EQ(lines, (QStringList{"1. Tone: brightness 0.500, contrast 0.000, gamma 0.000",
                                  "2. Grey (weights R 19595, G 38469, B 7471 of 65536)",
                                  "3. Filter Extract Edges, strength 25 % (not yet applied)",
                                  "Region: left 0, bottom 0, 684 \u00D7 568 pixels"}));
    const std::string expected = "SHA-256: " + sha256OfFile(track).value_or("?");
    // The hash comes in after the dialog is built, so the labels are looked through again and
    // again while qWaitFor keeps the event loop running.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                if (label->text().toStdString() == expected) {
                    return true;
                }
            }
            return false;
        },
        kPatienceMs));
    ASSERT_TRUE(player.setProcessing(false));
}

TEST(HistoryDialog, SaysSoWithoutAPictureInEveryLanguage) {
    for (const Language language : {Language::German, Language::English, Language::French}) {
        const std::vector<std::string> lines = CHistoryDlg::stepLines(std::nullopt, language);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_FALSE(lines[0].empty());
    }
    // A history with no steps is a different case from no history: it gets its own sentence and
    // still lists the region, here 1, 2, 3, 4 as left, bottom, width and height.
    EXPECT_EQ(CHistoryDlg::stepLines(ProcessingHistory{{}, {1, 2, 3, 4}}, Language::German),
              (std::vector<std::string>{"Keine Bearbeitungsschritte.",
                                        "Ausschnitt: links 1, unten 2, 3 \u00D7 4 Pixel"}));
}

} // namespace
