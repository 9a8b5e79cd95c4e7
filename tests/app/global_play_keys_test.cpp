/*
 * Checks which key presses become global play commands, in two stages. Most cases call the
 * classifier directly with a made-up event, a focus widget and the state of the main window, and
 * look at the action, the play mode and whether the key is taken. The last test sends events
 * through the application's notify() and records which transport slots of the main window are
 * called.
 */
#include "app/global_play_keys.h"
#include "app/sonarix_application.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kMeta = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

// The defaults describe a press in an active main window with no key pressed before, so a test
// names just what differs. The focus widget is handed over as an argument and needs no real focus
// or visible window.
TGlobalPlayKey Classify(int key, Qt::KeyboardModifiers modifiers, QWidget* focus, bool mainActive = true,
                        QEvent::Type type = QEvent::KeyPress, int lastKey = 0)
{
    const QKeyEvent event(type, key, modifiers);
    return ClassifyGlobalPlayKey(event, focus, lastKey, 0, mainActive);
}

TEST(GlobalPlayKeys, EnterPlaysWithTheModeOfItsExactModifiers)
{
    QPushButton button;
    struct TCase {
        Qt::KeyboardModifiers modifiers;
        int mode;
    };
    // The modifiers must match exactly. Shift alone gives mode 5 and Ctrl alone gives 1, but the
    // two together match no entry and fall back to 0, as does Shift with the keypad flag.
    for (const TCase c :
         {TCase{kShift, 5}, {kCtrl, 1}, {kMeta, 3}, {kShift | kMeta, 7}, {kShift | kCtrl, 0}, {kShift | kPad, 0}}) {
        const TGlobalPlayKey play = Classify(Qt::Key_Enter, c.modifiers, &button);
        EXPECT_EQ(play.action, EGlobalPlayKey::Play) << c.modifiers;
        EXPECT_EQ(play.playMode, c.mode) << c.modifiers;
    }
    // Enter with the keypad flag alone is a command of its own, Start and not Play.
    EXPECT_EQ(Classify(Qt::Key_Enter, kPad, &button).action, EGlobalPlayKey::Start);
    // The release of the key that was pressed last is swallowed, and does nothing.
    const TGlobalPlayKey release = Classify(Qt::Key_Enter, kPad, &button, true, QEvent::KeyRelease, Qt::Key_Enter);
    // Being taken and having an action are separate: the release is kept from the focus widget
    // although no command follows.
    EXPECT_TRUE(release.taken);
    EXPECT_EQ(release.action, EGlobalPlayKey::None);
}

TEST(GlobalPlayKeys, TextEntriesAndModalWindowsKeepTheirKeys)
{
    QLineEdit edit;
    QPushButton button;
    EXPECT_FALSE(Classify(Qt::Key_0, kPad, &edit).taken);
    // The same key as on the line above; only the focus widget differs, since a line edit needs
    // the digit as text.
    EXPECT_EQ(Classify(Qt::Key_0, kPad, &button).action, EGlobalPlayKey::Stop);
    EXPECT_FALSE(Classify(Qt::Key_Space, {}, &edit).taken);

    EXPECT_EQ(Classify(Qt::Key_Space, {}, &button, false).action, EGlobalPlayKey::Play)
        << "a button passes Space on even outside the main window";
    QDialog dialog;
    dialog.setModal(true);
    // The dialog is never shown, so its modal flag alone decides. The button belongs to the dialog
    // and is deleted with it.
    auto* inDialog = new QPushButton(&dialog);
    EXPECT_FALSE(Classify(Qt::Key_Space, {}, inDialog).taken);
    EXPECT_FALSE(Classify(Qt::Key_Space, {}, nullptr, false).taken) << "nothing focused, main window inactive";
    // With nothing focused, the active state of the main window decides, as the pair of calls
    // shows.
    EXPECT_TRUE(Classify(Qt::Key_Space, {}, nullptr, true).taken);
    EXPECT_FALSE(Classify(Qt::Key_Space, kShift, &button).taken);
}

/// Stands for the main workspace, whose transport commands the keys call.
class TTransportWindow : public QWidget {
    Q_OBJECT

public:
    // Holds the calls in the order of their arrival, with the play mode written into the text.
    QStringList calls;

public slots:
    // To the application this window is a plain QWidget, so the commands can reach it only by slot
    // name through Qt's meta-object. The names and the int argument must therefore match those of
    // the workspace.
    void _ActGlobalPlay(int mode) { calls.append(QString("play %1").arg(mode)); }
    void _ActGlobalPlayStart() { calls.append("start"); }
    void _ActGlobalPlayStop() { calls.append("stop"); }
};

TEST(GlobalPlayKeys, ReachTheMainWindowsTransportCommands)
{
    TSonarixApplication& application = *TSonarixApplication::GetInstance();
    QWidget* previous = application.GetMainWindow();
    {
        TTransportWindow window;
        auto* button = new QPushButton("Go", &window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(button);
        application.SetMainWindow(&window);
        window.show();
        // The window must be shown and active before the button can take the focus.
        QApplication::setActiveWindow(&window);
        button->setFocus();

        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        // notify() is called directly, so the event passes through the application's own handling
        // before the button could see it.
        EXPECT_TRUE(application.notify(button, &space));
        QKeyEvent stop(QEvent::KeyPress, Qt::Key_0, Qt::KeypadModifier);
        EXPECT_TRUE(application.notify(button, &stop));
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        application.notify(button, &letter);
        // Lets calls that were queued arrive before the list is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.calls, QStringList({"play 0", "stop"}));
    }
    // The main window pointer is shared with the other tests and must not stay on the window that
    // was just destroyed.
    application.SetMainWindow(previous);
}

} // namespace

#include "global_play_keys_test.moc"
