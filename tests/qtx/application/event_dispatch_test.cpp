/*
 * Checks what the application does with events on their way to widgets: it records input, adds
 * remote modifiers, fires shortcuts, redirects, drops or limits events and ticks the master timer.
 * Tests send events to a window and its child, which count what reaches them, so a swallowed event
 * shows as a missing count. The input state belongs to the one application object and outlives a
 * test, which is why TearDown resets it together with the remote modifiers.
 */
#include "base/threads/master_timer.h"
#include "base/time/stopwatch.h"
#include "qtx/application/midi_event.h"
#include "qtx/application/probe_application.h"
#include "qtx/application/widget_properties.h"
#include "support/waiting.h"

#include <QAction>
#include <QLineEdit>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

/// Counts the events that reach it.
class TWitness : public QWidget {
public:
    using QWidget::QWidget;

    // Keyed by event type. Looking up a type that did not arrive yields 0, so tests can compare
    // without checking first.
    QHash<int, int> seen;
    Qt::KeyboardModifiers modifiers;
    // Runs after the event is counted and before QWidget handles it. It may set off further
    // events, which then nest inside this one.
    std::function<void(QEvent&)> react;

protected:
    bool event(QEvent* event) override
    {
        ++seen[event->type()];
        // Mouse, key and wheel events derive from QInputEvent; other types leave the last
        // modifiers in place.
        if (const auto* input = dynamic_cast<QInputEvent*>(event))
            modifiers = input->modifiers();
        if (react)
            react(*event);
        return QWidget::event(event);
    }
};

class EventDispatch : public testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(200, 200);
        m_child.setGeometry(0, 0, 100, 100);
        m_window.show();
        m_window.activateWindow();
        // Focus and shortcuts need an active window. A failed assertion here keeps the test body
        // from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    void TearDown() override
    {
        m_application.Input() = {};
        m_application.remoteModifiers = {};
    }

    // Milliseconds, the unit of the drag and double-click times that tests set.
    static qint64 Now() { return ProcessClockNanoseconds() / 1'000'000; }

    TProbeApplication& m_application = TProbeApplication::Get();
    TWitness m_window;
    // Declared after its parent and so destroyed before it. The other way round, the window would
    // try to delete a child that is a member.
    TWitness m_child{&m_window};
};

TEST_F(EventDispatch, RecordsInputAndTranslatesModifiersOnce)
{
    int typeDuringPress = 0;
    m_child.react = [&](QEvent& event) {
        // The current type has to be read while the press is being handled; after the release the
        // test looks at the last type instead.
        if (event.type() == QEvent::MouseButtonPress)
            typeDuringPress = m_application.Input().currentInputEventType;
    };
    m_application.remoteModifiers = Qt::AltModifier;
    // Sent to the window handle, so that Qt itself finds the child under (10, 10). The child must
    // see Shift together with the remote Alt, while the raw modifiers keep only the Shift that was
    // sent.
    QTest::mousePress(m_window.windowHandle(), Qt::LeftButton, Qt::ShiftModifier, {10, 10});
    EXPECT_EQ(typeDuringPress, QEvent::MouseButtonPress);
    EXPECT_EQ(m_child.modifiers, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(m_application.Input().rawModifiers, Qt::ShiftModifier);
    EXPECT_EQ(m_application.Input().pressedObject, &m_child);
    EXPECT_EQ(m_application.GetModifierMode(), TGuiApplication::kSpeedNormal);

    int callbacks = 0;
    // The amounts 1, 10 and 100 let the sum tell which callbacks ran. For one object the first
    // callback stands and the second is not run. The third object is gone by the end of its
    // statement, so its callback must not run either, which leaves 1.
    m_application.AddMouseReleaseCallback(&m_child, [&] { ++callbacks; });
    m_application.AddMouseReleaseCallback(&m_child, [&] { callbacks += 10; });
    m_application.AddMouseReleaseCallback(std::make_unique<QObject>().get(), [&] { callbacks += 100; });
    QTest::mouseRelease(m_window.windowHandle(), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(m_application.Input().lastInputEventType, QEvent::MouseButtonRelease);
    EXPECT_EQ(m_application.Input().eventDepth, 0);
    EXPECT_EQ(m_application.GetModifierMode(), TGuiApplication::kSpeedCoarse);
}

TEST_F(EventDispatch, SimulatedKeysAndMidiMessagesFireShortcuts)
{
    QAction action;
    // A MIDI message is mapped to a key so that it can serve as a shortcut. The message posted
    // below, 0x55003C90, differs from 0x3C90 only in its upper bits and still has to match.
    action.setShortcuts({QKeySequence("Ctrl+K"), QKeySequence(TMidiEvent::ToKey(0x3C90))});
    m_window.addAction(&action);
    int inShortcut = 0;
    // Adds 1 only if the flag is up while the action runs, so the sum checks the trigger and the
    // flag together.
    QObject::connect(&action, &QAction::triggered, [&] { inShortcut += m_application.Input().inShortcut; });
    m_child.setFocus();

    m_application.SimulateKey(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(inShortcut, 1);
    QCoreApplication::postEvent(&m_application, new TMidiEvent(0x55003C90, 0));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(inShortcut, 2);
    EXPECT_FALSE(m_application.Input().inShortcut);

    // No shortcut uses this key, so it reaches the focused child. The count of 1 also shows that
    // Ctrl+K did not.
    m_application.SimulateKey(Qt::Key_J);
    EXPECT_EQ(m_child.seen[QEvent::KeyPress], 1);
}

TEST_F(EventDispatch, SelectionKeysStayWithTheTextField)
{
    QLineEdit edit("text", &m_window);
    edit.setReadOnly(true);
    edit.show();
    edit.setFocus();
    QAction action;
    action.setShortcuts({QKeySequence("Shift+Home"), QKeySequence("Shift+F5")});
    m_window.addAction(&action);
    const QSignalSpy triggered(&action, &QAction::triggered);

    // Shift+Home selects text even in a read-only field, so the field keeps it; Shift+F5 means
    // nothing to the field and goes to the action.
    QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(triggered.size(), 0);
    QTest::keyClick(&edit, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(triggered.size(), 1);
}

TEST_F(EventDispatch, TheBackButtonGoesToTheAncestorThatWantsIt)
{
    // Marks the window as the taker of this button. The child must not see the press at all, not
    // even before it is passed up.
    m_window.setProperty(kUseXMouseButtonProperty, true);
    QTest::mouseClick(&m_child, Qt::BackButton);
    EXPECT_EQ(m_child.seen[QEvent::MouseButtonPress], 0);
    EXPECT_EQ(m_window.seen[QEvent::MouseButtonPress], 1);
}

TEST_F(EventDispatch, UnwantedWheelTurnsReachTheEditor)
{
    TWitness editor;
    m_application.wheelReceiver = &editor;
    for (const bool forwarding : {false, true}) {
        // Restores the option at the end of each round. The editor's count runs on over both
        // rounds: 0 without forwarding, then 1.
        const QScopedValueRollback option(m_application.State().wheelForwarding, forwarding);
        QWheelEvent wheel({5, 5}, {5, 5}, {}, {0, 120}, {}, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&m_child, &wheel);
        EXPECT_EQ(editor.seen[QEvent::Wheel], int(forwarding));
    }
}

TEST_F(EventDispatch, HastyDropsAndDoubleClicksAreDropped)
{
    const QMimeData data;
    m_child.setAcceptDrops(true);
    // A drag that starts a minute from now makes the drop too early, however slowly the test runs.
    m_application.Input().dragStartTime = Now() + 60000;
    QDropEvent drop({5, 5}, Qt::MoveAction, &data, {}, {});
    QCoreApplication::sendEvent(&m_child, &drop);
    EXPECT_EQ(m_child.seen[QEvent::Drop], 0);
    // The ignored action tells the source of the drag that nothing was taken.
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction);

    m_application.Input().doubleClickSwallowDeadline = Now() + 60000;
    QTest::mouseDClick(&m_child, Qt::LeftButton);
    EXPECT_EQ(m_child.seen[QEvent::MouseButtonDblClick], 0);
    // With -1 the double click gets through, and the value is then put back to 0.
    m_application.Input().doubleClickSwallowDeadline = -1;
    QTest::mouseDClick(&m_child, Qt::LeftButton);
    EXPECT_EQ(m_child.seen[QEvent::MouseButtonDblClick], 1);
    EXPECT_EQ(m_application.Input().doubleClickSwallowDeadline, 0);
}

TEST_F(EventDispatch, RunawayResizingIsCutOff)
{
    m_child.seen.clear();
    m_child.react = [&](QEvent& event) {
        // Each resize causes the next from within its own handling, which would go on without end.
        // The events for sizes 50, 51, 52 and 53 arrive, then the chain is cut.
        if (event.type() == QEvent::Resize)
            m_child.resize(m_child.size() + QSize(1, 1));
    };
    m_child.resize(50, 50);
    EXPECT_EQ(m_child.seen[QEvent::Resize], 4);
}

TEST_F(EventDispatch, MarkedWidgetsKeepLayoutRequestsFromTheirAncestors)
{
    // Flushes requests left over from showing the window, so that counting starts from nothing.
    QCoreApplication::sendPostedEvents();
    m_window.seen.clear();
    m_child.setProperty(kStopLayoutPropagationProperty, true);
    // Posted before the child's request is sent, so a request already waiting for the ancestor has
    // to be withdrawn too.
    QCoreApplication::postEvent(&m_window, new QEvent(QEvent::LayoutRequest));
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(&m_child, &request);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_window.seen[QEvent::LayoutRequest], 0);
}

TEST_F(EventDispatch, OnlyARepaintAfterInputTicksTheMasterTimer)
{
    const auto ticksOfRepaint = [&] {
        const int before = m_application.ticks;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&m_window, &request);
        return m_application.ticks - before;
    };
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, {});
    // The key press allows for one tick: the first repaint uses it up and the second finds none.
    QCoreApplication::sendEvent(&m_child, &key);
    EXPECT_EQ(ticksOfRepaint(), 1);
    EXPECT_EQ(ticksOfRepaint(), 0);

    m_window.seen.clear();
    m_application.State().frozenWindows[&m_window] = 1;
    ticksOfRepaint();
    // Cleared before the check, because this state belongs to the application and would freeze
    // updates beyond this test.
    m_application.State().frozenWindows.clear();
    EXPECT_EQ(m_window.seen[QEvent::UpdateRequest], 0);
}

} // namespace
