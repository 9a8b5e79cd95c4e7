/*
 * Runs the floating tool windows and keeps their settings. Factories enter themselves into a
 * shared list on construction, and the setting object reads and writes their layout records by
 * walking that list. A window holds a plain pointer to a layout record: the constructor takes
 * frame and opacity options from it and closing stores the window state back, so the record must
 * outlive the window. Saved window layouts reach the same record through the inner-state methods.
 * Activation changes bypass the main-window base, and a right click offers the menu bar as a
 * popup.
 */
#include "qtx/windows/modeless_window.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/threads/event_pumping.h"
#include "qtx/docking/panel_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBrowser>

#include <algorithm>

namespace {

// The records of all stand-alone tool windows, in the order of the factory list.
TAutoSetting gToolWindowsSetting(
    102, "zz_ToolWindows",
    [](TTaggedInputStream& stream) {
        // A factory without a chunk in the stream keeps its present layout, because Read returns
        // early. Chunks go by factory name, so a renamed factory does not pick up its old record.
        for (TToolWindowFactory* factory : TToolWindowFactory::List())
            factory->Layout().Read(stream, factory->Name(), 0);
    },
    [](TTaggedOutputStream& stream) {
        for (TToolWindowFactory* factory : TToolWindowFactory::List())
            factory->Layout().Write(stream, factory->Name(), 0);
    });

// Tells whether a right click is left to the widget itself. Text views are also looked for one
// level up, since the widget under the pointer is normally the viewport inside them.
bool OwnsItsContextMenu(QWidget* widget)
{
    if (!widget)
        return false;
    const Qt::ContextMenuPolicy policy = widget->contextMenuPolicy();
    if (policy == Qt::ActionsContextMenu || policy == Qt::CustomContextMenu)
        return true;
    for (QWidget* w : {widget, widget->parentWidget()})
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextBrowser*>(w))
            return true;
    return false;
}

} // namespace

void TToolWindowLayout::Write(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    stream.Field(windowState, "lay");
    stream.WriteInt32(location, "loc");
    stream.WriteInt32(lastLocation, "ndl");
    stream.WriteInt32(orientation, "ori");
    stream.WriteBool(transparentWhenInactive, "atr");
    stream.WriteBool(noStandardFrame, "hfr");
    stream.WriteBool(nes, "nes");
}

void TToolWindowLayout::Read(TTaggedInputStream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return;
    stream.Field(windowState, "lay");
    location = stream.ReadInt32(location, "loc");
    lastLocation = stream.ReadInt32(lastLocation, "ndl");
    orientation = stream.ReadInt32(orientation, "ori");
    transparentWhenInactive = stream.ReadBool(transparentWhenInactive, "atr");
    noStandardFrame = stream.ReadBool(noStandardFrame, "hfr");
    // Unlike the fields above, this one passes true instead of the present value, so the record's
    // current setting has no say in the result.
    nes = stream.ReadBool(true, "nes");
}

TToolWindowFactory::TToolWindowFactory(const char* name) : m_name(name)
{
    List().push_back(this);
}

TToolWindowFactory::~TToolWindowFactory()
{
    auto& list = List();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<TToolWindowFactory*>& TToolWindowFactory::List()
{
    // Built during the first factory's constructor, the list is destroyed after factories with
    // static lifetime, whose destructors still erase themselves from it.
    static std::vector<TToolWindowFactory*> list;
    return list;
}

// The first factory with an equal name wins, so a duplicate hides behind it; an unknown name gives
// null.
TToolWindowFactory* TToolWindowFactory::Find(const QByteArray& name)
{
    for (TToolWindowFactory* factory : List())
        if (name == factory->Name())
            return factory;
    return nullptr;
}

TModelessWindow::TModelessWindow(QWidget* parent, Qt::WindowFlags extraFlags, TToolWindowLayout* layout,
                                 const TActionKey& registryKey, int menuContext, const QString& title,
                                 const char* windowKey, const TActionKey& menuBarKey, bool featureFlag, int number)
    : TMainWindow(parent, registryKey, menuContext,
                  extraFlags | Qt::Tool |
                      (layout && layout->noStandardFrame ? Qt::CustomizeWindowHint : Qt::WindowFlags()),
                  title, windowKey, menuBarKey, 1, featureFlag),
      m_layout(layout), m_extraFlags(extraFlags), m_number(number)
{
    if (layout && layout->transparentWhenInactive && !qFuzzyCompare(windowOpacity(), InactiveOpacity()))
        setWindowOpacity(InactiveOpacity());
    setProperty("_cm_BackgroundStyle", 1);
    setAttribute(Qt::WA_QuitOnClose, false);
}

// A transparency of 30 gives (100 - 30) * 0.01, an opacity of about 0.7.
double TModelessWindow::InactiveOpacity()
{
    return double(float(100 - TPanelFrame::TransparencyPercent()) * 0.01f);
}

QRect TModelessWindow::GetDefaultGeometry()
{
    return QRect(QPoint(20, 50), frameGeometry().size());
}

void TModelessWindow::_RestoreGeometry(const QByteArray& geometry)
{
    // Pending events run before the old geometry is read, so size changes still in the queue count
    // towards the size to keep. User input stays queued meanwhile.
    ProcessApplicationEvents("void TModelessWindow::_RestoreGeometry(const QByteArray &)", 3,
                             QEventLoop::ExcludeUserInputEvents);
    const QRect before = this->geometry();
    restoreGeometry(geometry);
    if (!m_keepWidth && !m_keepHeight)
        return;
    QRect after = this->geometry();
    // With only m_keepWidth set, a window of 300x200 that restores to 500x400 ends as 300x400 at
    // the restored position.
    if (m_keepWidth)
        after.setWidth(before.width());
    if (m_keepHeight)
        after.setHeight(before.height());
    setGeometry(after);
}

void TModelessWindow::closeEvent(QCloseEvent* event)
{
    if (!CanClose(event)) {
        event->ignore();
        return;
    }
    // The state is taken before the base handles the close and marks the window closed. A window
    // that is embedded, or whose location is not 1, leaves the stored state as it was.
    if (RememberGeometryOnClose() && TToolWindowFactory::Find(WindowKey()) && m_layout && isWindow() &&
        m_layout->location == 1)
        m_layout->windowState = SaveWindowState();
    TMainWindow::closeEvent(event);
}

void TModelessWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        setWindowOpacity(isActiveWindow() ? 1.0 : InactiveOpacity());
        // Tool windows keep their place in the list of main windows.
        QMainWindow::changeEvent(event);
        return;
    }
    TMainWindow::changeEvent(event);
}

void TModelessWindow::mousePressEvent(QMouseEvent* event)
{
    TMainWindow::mousePressEvent(event);
    if (event->button() != Qt::RightButton || !m_menuOnRightClick)
        return;
    if (OwnsItsContextMenu(QApplication::widgetAt(event->globalPos())))
        return;
    QMenuBar* bar = menuBar();
    QList<QAction*> menus;
    for (QAction* action : bar->actions())
        if (action->menu() && action->isVisible())
            menus.append(action);
    if (menus.isEmpty())
        return;
    if (menus.size() == 1) {
        menus.first()->menu()->exec(event->globalPos());
    } else {
        // The popup shows the menu bar's own actions without owning them, so destroying it at the
        // end of the block leaves the menus intact.
        QMenu popup(this);
        popup.addActions(menus);
        popup.exec(event->globalPos());
    }
    event->accept();
}

void TModelessWindow::SaveInnerStates(TTaggedOutputStream& stream, const char* windowKey, int index)
{
    // The layout opens another chunk with the same key and index inside this one, and
    // RestoreInnerStates must mirror that nesting. Without a layout the chunk stays empty, yet
    // restoring it still counts as success.
    const auto chunk = stream.Chunk(windowKey, index);
    if (m_layout)
        m_layout->Write(stream, windowKey, index);
}

bool TModelessWindow::RestoreInnerStates(TTaggedInputStream& stream, const char* windowKey, int index)
{
    const auto chunk = stream.Chunk(windowKey, index);
    if (!chunk)
        return false;
    if (m_layout)
        m_layout->Read(stream, windowKey, index);
    return true;
}

void CloseAllToolWindows(bool deleteWindows)
{
    // The loop runs over a copy, because a change to the shared list while a window closes would
    // invalidate its iterators.
    for (TToolWindowFactory* factory : std::vector<TToolWindowFactory*>(TToolWindowFactory::List())) {
        TModelessWindow* window = factory->Window();
        if (!window || window->parentWidget() || !window->isWindow())
            continue;
        // The window may be gone after close(), which the guard reveals. A window with
        // WA_DeleteOnClose is left to Qt, which deletes it by itself.
        const QPointer<TModelessWindow> guard(window);
        window->close();
        if (deleteWindows && guard && !guard->testAttribute(Qt::WA_DeleteOnClose))
            delete guard.data();
    }
}
