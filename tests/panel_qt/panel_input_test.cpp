// The panel's keyboard, drops, recent tracks and context menu, in a real frame with the real
// engine: keys in either window run what the buttons run, only in their mode; a dropped track
// opens as the open dialog would; the recent list keeps eight, newest first, each once.
#include "app/video_view.h"
#include "dialog_test_support.h"
#include "panel/qt/about_box.h"
#include "panel/qt/camera_filter_dialog.h"
#include "panel/qt/dropped_track.h"
#include "panel/qt/panel_menu.h"
#include "panel/qt/recent_tracks.h"
#include "panel/qt/search_dialog.h"
#include "panel/qt/shortcuts_dialog.h"
#include "platform/qt/qt_settings_store.h"
#include "testkit/memory_settings_store.h"
#include "viewer_fixture.h"

#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace {

// Sends key, drag and drop events to the windows of a running viewer and checks how the panel,
// player and frame answer; the recent list and the about texts are tested without a window. Key
// tests go through pressKey, whose result tells whether a shortcut took the key, and then read the
// panel's mode or wait for the player to settle. Drop tests build mime data, ask whether the drag
// is accepted and then deliver the drop. The context menu tests depend on the recent list, because
// opening a track puts it there and the menu numbers its entries from it. Tests that open a modal
// dialog must queue their closing action before the key.
struct KeyStep {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<bool(Viewer&)> done; // what the key's command leads to
};

// An empty mode asks whether nothing is playing, in either direction.
bool playing(Viewer& viewer, std::optional<ControlId> mode) {
    return viewer.panel->playMode() == mode;
}

// The tracks belong to the fixture and so outlive the Viewer that each test body makes on them.
class PanelInput : public ::testing::Test {
protected:
    DemoTracks tracks;
};

// The same keys in the video window and in the panel window.
TEST_F(PanelInput, KeysRunTheButtonsCommandsInBothWindows) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    // The steps are a chain: each starts from the state the one before left. Shift+Right starts
    // playing, Space stops it, the next Space resumes, Shift+Left turns the direction round and
    // the last Space stops again before P enters processing. Moving or removing one step changes
    // what the later ones should lead to.
    const std::vector<KeyStep> steps{
        {Qt::Key_Right, none, [](Viewer& v) { return v.settledAt(1); }},
        {Qt::Key_Left, none, [](Viewer& v) { return v.settledAt(0); }},
        {Qt::Key_End, none,
         [](Viewer& v) { return v.settledAt(v.panel->player().pictureCount() - 1); }},
        {Qt::Key_Home, none, [](Viewer& v) { return v.settledAt(0); }},
        {Qt::Key_F, none,
         [](Viewer& v) { return v.panel->fieldView() && v.latch(ControlId::FieldView).latched(); }},
        {Qt::Key_F, none, [](Viewer& v) { return !v.panel->fieldView(); }},
        {Qt::Key_Right, shift, [](Viewer& v) { return playing(v, ControlId::Play); }},
        {Qt::Key_Space, none,
         [](Viewer& v) {
             // A direction's button is locked while it plays, so a proper stop also has to enable
             // it again.
             return playing(v, std::nullopt) && v.button(ControlId::Play).isEnabled();
         }},
        {Qt::Key_Space, none, [](Viewer& v) { return playing(v, ControlId::Play); }},
        {Qt::Key_Left, shift,
         [](Viewer& v) {
             return playing(v, ControlId::PlayBackward) &&
                    !v.button(ControlId::PlayBackward).isEnabled();
         }},
        {Qt::Key_Space, none, [](Viewer& v) { return playing(v, std::nullopt); }},
        {Qt::Key_P, none, [](Viewer& v) { return v.panel->processingMode(); }},
        {Qt::Key_Escape, none, [](Viewer& v) { return v.panel->processingMode() == false; }},
    };
    // A new viewer for each window starts the chain again from picture 0 in playback mode.
    for (const bool inPanel : {false, true}) {
        SCOPED_TRACE(inPanel ? "panel window" : "video window");
        Viewer viewer(sharedDemoTrack(40));
        ASSERT_TRUE(viewer.settledAt(0));
        // A long delay keeps playback from running out of its 40 pictures while the steps still
        // expect it to be playing.
        viewer.panel->player().setDelay(1000);
        QWidget* target = inPanel ? static_cast<QWidget*>(viewer.panel)
                                  : static_cast<QWidget*>(&viewer.frame->videoView());
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            pressKey(*target, steps[i].key, steps[i].modifiers);
            EXPECT_TRUE(steps[i].done(viewer));
            // The player does not come to rest while it plays, so idleness is waited for only
            // after steps that leave it stopped. The next key then meets a finished command.
            if (viewer.panel->playMode() == std::nullopt) {
                ASSERT_TRUE(viewer.idle());
            }
        }
    }
}

TEST_F(PanelInput, KeysOfTheOtherModeDoNothing) {
    Viewer viewer(tracks.make("a.trk", 10));
    ASSERT_TRUE(viewer.settledAt(0));
    CControlPanel& panel = *viewer.panel;
    // Playback: undo, undo all and leaving processing are not there.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
          std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()}}) {
        // False means that no shortcut took the key, so the event stayed unaccepted.
        EXPECT_FALSE(pressKey(panel, key, modifiers)) << key;
    }
    // Processing: the playback keys do nothing, undo works.
    ASSERT_TRUE(pressKey(panel, Qt::Key_P));
    ASSERT_EQ(panel.processingMode(), true);
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Right, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Space, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_F, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_O, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_P, Qt::KeyboardModifiers()}}) {
        EXPECT_FALSE(pressKey(panel, key, modifiers)) << key;
    }
    // The refused F and Space must also have had no effect; the return value alone would not show
    // that.
    EXPECT_FALSE(panel.fieldView());
    EXPECT_EQ(panel.playMode(), std::nullopt);
    // Nothing has been applied yet, so this shows that the key is bound in processing mode, not
    // that a step is taken back.
    EXPECT_TRUE(pressKey(panel, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_TRUE(pressKey(panel, Qt::Key_Escape));
    EXPECT_EQ(panel.processingMode(), false);
    // Unbound keys and the letters with other modifiers are left to the window.
    EXPECT_FALSE(pressKey(panel, Qt::Key_X));
    EXPECT_FALSE(pressKey(panel, Qt::Key_F, Qt::AltModifier));
}

TEST_F(PanelInput, HeldSpaceTogglesOnceAndNumberBlockArrowsStep) {
    Viewer viewer(sharedDemoTrack(40));
    ASSERT_TRUE(viewer.settledAt(0));
    viewer.panel->player().setDelay(1000);
    CControlPanel& panel = *viewer.panel;
    EXPECT_TRUE(pressKey(panel, Qt::Key_Space));
    for (int i = 0; i < 5; ++i) {
        // The last argument marks the press as an auto-repeat. The shortcut still takes it, so it
        // does not fall through to the window, but the mode must not change. Checking inside the
        // loop matters: an even number of wrong toggles would cancel out by the end.
        EXPECT_TRUE(pressKey(panel, Qt::Key_Space, Qt::NoModifier, true));
        EXPECT_EQ(panel.playMode(), ControlId::Play);
    }
    // The play button is locked while it plays: its key is left to the window meanwhile.
    EXPECT_FALSE(pressKey(panel, Qt::Key_Right, Qt::ShiftModifier));
    // The number block's End arrives with the keypad modifier and must count as the plain key. It
    // also ends the playback that Space started.
    EXPECT_TRUE(pressKey(panel, Qt::Key_End, Qt::KeypadModifier));
    EXPECT_TRUE(viewer.settledAt(panel.player().pictureCount() - 1));
    EXPECT_EQ(panel.playMode(), std::nullopt);
}

TEST_F(PanelInput, KeysOpenTheDialogsAndRunExportPrintAndClose) {
    int opened = 0, exported = 0, printed = 0;
    // The third argument takes the place of the open dialog: it counts the call and returns no
    // path, as if the user had cancelled, so the track stays as it is.
    Viewer viewer(tracks.make("a.trk", 5), CControlPanel::Placement::OwnWindow,
                  [&opened](QWidget*, const std::string&) {
                      ++opened;
                      return std::optional<std::string>();
                  });
    ASSERT_TRUE(viewer.settledAt(0));
    CControlPanel& panel = *viewer.panel;
    // Counted in place of the frame's export and print dialogs.
    QObject::disconnect(&panel, &CControlPanel::exportRequested, nullptr, nullptr);
    // A null receiver and slot cut all connections of the signal. The frame's own dialogs would
    // otherwise open a modal loop here that nothing closes.
    QObject::disconnect(&panel, &CControlPanel::printRequested, nullptr, nullptr);
    QObject::connect(&panel, &CControlPanel::exportRequested, [&exported] { ++exported; });
    QObject::connect(&panel, &CControlPanel::printRequested, [&printed] { ++printed; });
    EXPECT_TRUE(pressKey(panel, Qt::Key_O, Qt::ControlModifier));
    EXPECT_TRUE(pressKey(panel, Qt::Key_E, Qt::ControlModifier));
    EXPECT_TRUE(pressKey(panel, Qt::Key_P, Qt::ControlModifier));
    EXPECT_EQ(std::tuple(opened, exported, printed), std::tuple(1, 1, 1));
    // The action is queued before the key is pressed, since pressKey returns only after the dialog
    // has closed. The zero timer fires inside the dialog's own event loop. The two dialogs below
    // follow the same order.
    whenModal<CSearchDlg>([](CSearchDlg& dialog) { dialog.reject(); });
    EXPECT_TRUE(pressKey(panel, Qt::Key_F, Qt::ControlModifier));
    whenModal<CCameraFilterDlg>([](CCameraFilterDlg& dialog) { dialog.reject(); });
    EXPECT_TRUE(pressKey(panel, Qt::Key_K, Qt::ControlModifier));
    // Two labels for each of 21 shortcuts make 42. The check is a lower bound, so further labels
    // in the dialog do no harm.
    whenModal<CShortcutsDlg>([](CShortcutsDlg& dialog) {
        // Every shortcut has its row: a key and what it does.
        EXPECT_GE(dialog.findChildren<QLabel*>().size(), 2 * 21);
        dialog.accept();
    });
    EXPECT_TRUE(pressKey(panel, Qt::Key_F1));

    EXPECT_TRUE(pressKey(panel, Qt::Key_F11));
    // F11 is a toggle: the first press sets the full screen flag on the frame, not on the panel
    // that got the key, and the second clears it.
    EXPECT_TRUE(viewer.frame->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(pressKey(panel, Qt::Key_F11));
    EXPECT_FALSE(viewer.frame->windowState() & Qt::WindowFullScreen);

    // Closing by key saves the placements as a close does.
    EXPECT_TRUE(pressKey(panel, Qt::Key_Q, Qt::ControlModifier));
    // Lets events that the close has left pending run before the frame's visibility is read.
    QApplication::processEvents();
    EXPECT_FALSE(viewer.frame->isVisible());
}

// ---- drag and drop

std::unique_ptr<QMimeData> filesData(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) {
        // Local paths become file URLs, the form in which desktop programs hand over dragged
        // files.
        urls.append(QUrl::fromLocalFile(path));
    }
    data->setUrls(urls);
    return data;
}

bool dragAccepted(QWidget& target, const QMimeData& data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event starts out refused, so a true result can only come from a handler that accepted
    // it.
    enter.ignore();
    QApplication::sendEvent(&target, &enter);
    return enter.isAccepted();
}

// Delivers the drop without asking for acceptance first; callers check dragAccepted before, as a
// real drag would. The event keeps only a pointer to the data, which must live until the call
// returns.
void drop(QWidget& target, const QMimeData& data) {
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &dropped);
}

TEST_F(PanelInput, ADroppedTrackOpensAsTheOpenDialogWouldOnEitherWindow) {
    const std::string second = tracks.make("b.trk", 7);
    const std::string third = tracks.make("c.trk", 4);
    Viewer viewer(tracks.make("a.trk", 40));
    ASSERT_TRUE(viewer.settledAt(0));
    CControlPanel& panel = *viewer.panel;
    panel.player().setDelay(1000);
    // Field view and playback are switched on so that the drop has something to reset. On a fresh
    // viewer the checks below would pass even if the drop left both alone.
    viewer.click(ControlId::FieldView);
    viewer.click(ControlId::Play);
    ASSERT_TRUE(panel.fieldView());

    const auto data = filesData({QString::fromStdString(second)});
    ASSERT_TRUE(dragAccepted(*viewer.frame, *data));
    drop(*viewer.frame, *data);
    EXPECT_FALSE(panel.fieldView());
    EXPECT_FALSE(viewer.latch(ControlId::FieldView).latched());
    EXPECT_EQ(panel.playMode(), std::nullopt);
    EXPECT_TRUE(released(viewer.button(ControlId::Play)));
    EXPECT_EQ(panel.initialPath(), second);
    ASSERT_TRUE(viewer.settledAt(0));
    // Positions count from 0, so the slider ends one below the number of pictures.
    EXPECT_EQ(viewer.slider(ControlId::PositionSlider).rangeMax(),
              panel.player().pictureCount() - 1);
    // The first track was made with 40 pictures; a smaller count shows that the player really
    // works on the dropped one.
    EXPECT_LT(panel.player().pictureCount(), 40);
    EXPECT_FALSE(panel.player().fieldPairing());

    const auto onPanel = filesData({QString::fromStdString(third)});
    // The second drop goes to the panel window and must open its track just as the frame did.
    ASSERT_TRUE(dragAccepted(panel, *onPanel));
    drop(panel, *onPanel);
    EXPECT_EQ(panel.initialPath(), third);
    ASSERT_TRUE(viewer.settledAt(0));
}

TEST_F(PanelInput, OnlyExistingFilesAreTakenAndNotWhileProcessing) {
    const std::string track = tracks.make("a.trk", 3);
    Viewer viewer(track);
    ASSERT_TRUE(viewer.settledAt(0));
    const QString folder = QFileInfo(QString::fromStdString(track)).absolutePath();
    QMimeData text;
    // Text that merely looks like a file name carries no URL, so there is no file to take.
    text.setText(QStringLiteral("a.trk"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.invalid/a.trk"))});
    // The four refusals are plain text, a web address, a folder and a file that does not exist.
    // The last two are released from their unique_ptr into the list and deleted at the end of
    // their pass; the first two live on the stack and must not be.
    for (const QMimeData* refused : {&text, &web, filesData({folder}).release(),
                                     filesData({folder + "/missing.trk"}).release()}) {
        EXPECT_FALSE(dragAccepted(*viewer.frame, *refused)) << refused->text().toStdString();
        if (refused != &text && refused != &web) {
            delete refused;
        }
    }
    viewer.click(ControlId::EnterProcessing);
    const auto data = filesData({QString::fromStdString(track)});
    // The same kind of data with an existing track is refused in both windows, so the mode alone
    // decides here.
    EXPECT_FALSE(dragAccepted(*viewer.frame, *data));
    EXPECT_FALSE(dragAccepted(*viewer.panel, *data));
    viewer.click(ControlId::LeaveProcessing);
}

// ---- recent tracks

TEST(RecentTracks, NewestFirstEachOnceAtMostEight) {
    testkit::MemorySettingsStore settings;
    for (const char* path : {"/t/1", "/t/2", "/t/3", "/t/2"}) {
        rememberTrack(settings, path);
    }
    // Remembering /t/2 again moves it to the front instead of adding a second entry.
    EXPECT_EQ(recentTracks(settings), (std::vector<std::string>{"/t/2", "/t/3", "/t/1"}));
    // Nine more tracks come on top of three. The eight newest, 12 down to 5, stay, and 4 drops out
    // together with 1, 2 and 3.
    for (int i = 4; i <= 12; ++i) {
        rememberTrack(settings, "/t/" + std::to_string(i));
    }
    EXPECT_EQ(recentTracks(settings), (std::vector<std::string>{"/t/12", "/t/11", "/t/10", "/t/9",
                                                                "/t/8", "/t/7", "/t/6", "/t/5"}));
    // A list edited by hand is cleaned when read.
    settings.writeStrings("RecentTracks",
                          {"/a", "", "/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h", "/i"});
    // Of the eleven entries the empty one and the second /a are dropped, which leaves nine. The
    // limit of eight then cuts off /i.
    EXPECT_EQ(recentTracks(settings),
              (std::vector<std::string>{"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"}));
}

TEST(RecentTracks, PersistInTheirOwnGroupBesideThePlacements) {
    QTemporaryDir config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // Points the settings at a temporary directory. This has to happen before a store is made, so
    // that the test neither reads nor changes the user's own settings.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QString file;
    {
        // The block ends this store before another one is opened, so the second reads back what
        // the first left behind.
        platform::qt::QtSettingsStore store;
        file = store.fileName();
        store.writeInt(platform::Setting::ViewXPos, 12);
        rememberTrack(store, "/t/a b.trk");
        rememberTrack(store, "/t/\xC3\xA4.trk");
        rememberTrack(store, "/t/caf\xE9 \xFF.trk"); // no UTF-8
    }
    {
        platform::qt::QtSettingsStore store;
        // The list comes back newest first, and the bytes E9 and FF are unchanged although they
        // form no valid UTF-8.
        EXPECT_EQ(recentTracks(store), (std::vector<std::string>{"/t/caf\xE9 \xFF.trk",
                                                                 "/t/\xC3\xA4.trk", "/t/a b.trk"}));
        EXPECT_EQ(store.readInt(platform::Setting::ViewXPos, 0), 12);
    }
    // The raw file is read as well, because a round trip through the store would not show in which
    // groups the values lie.
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray content = ini.readAll();
    EXPECT_TRUE(content.contains("[RecentTracks]")) << content.toStdString();
    EXPECT_TRUE(content.contains("[PVidoria]"));
    qputenv("XDG_CONFIG_HOME", previous);
}

// Earlier versions kept the list as Item1, Item2, ...; such a file is read as it was written.
TEST(RecentTracks, ASettingsFileOfAnEarlierVersionIsStillRead) {
    QTemporaryDir config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    {
        platform::qt::QtSettingsStore store;
        store.writeInt(platform::Setting::ViewXPos, 12); // creates the file
    }
    QString file;
    {
        // This store serves only to learn the file's name and is gone before QSettings writes to
        // the same file.
        platform::qt::QtSettingsStore store;
        file = store.fileName();
    }
    {
        // Byte arrays are stored rather than strings, so that the single byte E9 is not converted
        // on the way into the file.
        QSettings earlier(file, QSettings::IniFormat);
        earlier.setValue(QStringLiteral("RecentTracks/Item1"), QByteArray("/t/new.trk"));
        earlier.setValue(QStringLiteral("RecentTracks/Item2"), QByteArray("/t/caf\xE9.trk"));
    }
    platform::qt::QtSettingsStore store;
    // Item1 holds the newest track, so the entries come out in the order of their numbers.
    EXPECT_EQ(recentTracks(store), (std::vector<std::string>{"/t/new.trk", "/t/caf\xE9.trk"}));
    qputenv("XDG_CONFIG_HOME", previous);
}

// ---- context menu

QStringList entries(QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        // Separators are left out, so a position in this list is not the same as an index into the
        // menu's actions.
        if (!action->isSeparator()) {
            // Disabled entries get a suffix, which lets one comparison cover both the texts and
            // their states.
            texts.append(action->text() + (action->isEnabled() ? "" : " (off)"));
        }
    }
    return texts;
}

TEST_F(PanelInput, TheContextMenuListsTheCommandsAndTheRecentTracks) {
    const std::string first = tracks.make("a.trk", 3);
    const std::string gone = tracks.make("gone.trk", 3);
    const std::string second = tracks.make("b&c.trk", 3);
    Viewer viewer(first);
    ASSERT_TRUE(viewer.settledAt(0));
    CControlPanel& panel = *viewer.panel;
    // Opened in the order first, gone, second, the tracks are numbered the other way round: second
    // is 1, gone is 2 and first is 3.
    panel.openTrack(gone);
    panel.openTrack(second);
    ASSERT_TRUE(viewer.settledAt(0));
    // The file is removed only after its track has been opened and replaced. It therefore stays in
    // the recent list, but its entry must be off.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(gone)));

    // In a menu text a single ampersand marks the shortcut letter, so one in a file name has to be
    // doubled to be shown.
    const QString b = QString::fromStdString(second).replace("&", "&&");
    const QString g = QString::fromStdString(gone);
    const QString a = QString::fromStdString(first);
    std::unique_ptr<QMenu> menu = makePanelMenu(panel);
    EXPECT_EQ(entries(*menu),
              (QStringList{"Open track...", "&1 " + b, "&2 " + g + " (off)", "&3 " + a,
                           "Picture search...", "Camera filter...", "Export picture...",
                           "Print picture...", "Processing history...", "Write track report...",
                           "Timeline", "Export range as video...", "Compare with another track...",
                           "Keyboard shortcuts...", "About Vidoria..."}));
    // A recent entry opens its track.
    menu->actions().at(4)->trigger();
    EXPECT_EQ(panel.initialPath(), first);
    ASSERT_TRUE(viewer.settledAt(0));

    // In processing mode what belongs to playback is off.
    viewer.click(ControlId::EnterProcessing);
    // The menu is made anew after the mode change, because the one built in playback mode
    // describes the state of that time.
    menu = makePanelMenu(panel);
    const QStringList processing = entries(*menu);
    EXPECT_EQ(processing.front(), "Open track... (off)");
    EXPECT_TRUE(processing.contains("Picture search... (off)"));
    EXPECT_TRUE(processing.contains("Camera filter... (off)"));
    EXPECT_TRUE(processing.contains("Export picture..."));
    EXPECT_TRUE(processing.contains("Print picture..."));
    viewer.click(ControlId::LeaveProcessing);
}

TEST_F(PanelInput, ATrackNameThatIsNoUtf8IsRememberedDroppedAndReopenedByteForByte) {
    const std::string plain = tracks.make("plain.trk", 3);
    const std::string other = tracks.make("other.trk", 3);
    // Keeps the directory up to the last slash and changes only the name. The C rename takes the
    // bytes as they are, without a conversion through QString.
    const std::string odd = plain.substr(0, plain.rfind('/') + 1) + "caf\xE9 \xFF.trk";
    ASSERT_EQ(std::rename(plain.c_str(), odd.c_str()), 0);
    Viewer viewer(odd);
    ASSERT_TRUE(viewer.settledAt(0));
    CControlPanel& panel = *viewer.panel;
    EXPECT_EQ(panel.initialPath(), odd);
    EXPECT_EQ(panel.recentTracks(), std::vector<std::string>{odd});

    // Shown with replacement characters, the entry still opens the file.
    panel.openTrack(other);
    ASSERT_TRUE(viewer.settledAt(0));
    std::unique_ptr<QMenu> menu = makePanelMenu(panel);
    QAction* entry = menu->actions().at(3);
    EXPECT_TRUE(entry->text().startsWith("&2 ")) << entry->text().toStdString();
    // The shown text has lost the original bytes, so the path that opens the track cannot be taken
    // from it.
    EXPECT_TRUE(entry->text().contains(QChar(0xFFFD)));
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(panel.initialPath(), odd);
    ASSERT_TRUE(viewer.settledAt(0));

    // A dropped URL names the bytes with escapes.
    QMimeData dropped;
    // The slashes are exempt from percent encoding so the path keeps its parts, while the byte E9
    // becomes %E9 and must turn back into that one byte.
    dropped.setUrls(
        {QUrl::fromEncoded("file://" + QByteArray::fromStdString(odd).toPercentEncoding("/"))});
    EXPECT_EQ(droppedTrack(&dropped), odd);
}

TEST(AboutBox, NamesTheVersionAndTheFontsLicence) {
    for (const Language language : {Language::German, Language::English, Language::French}) {
        const QString text = aboutText(language);
        // The version comes from the build's own definition, so the test need not change with a
        // new one.
        EXPECT_TRUE(text.contains(QStringLiteral(VIDORIA_VERSION)));
        EXPECT_TRUE(text.contains(QStringLiteral("Liberation")));
        EXPECT_TRUE(text.contains(QStringLiteral("GNU General Public")));
    }
    EXPECT_TRUE(fontLicence().contains(QStringLiteral("LIBERATION font software")));
}

} // namespace
