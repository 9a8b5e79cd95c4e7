/*
 * Implements the common behaviour of a dockable panel. The constructor turns the main window into
 * an embedded widget; later changes of parent arrive in changeEvent, which adjusts the layout
 * property and reports the new situation. SaveState and RestoreState wrap the virtual WriteState
 * and ReadState in a tagged stream and catch what they throw. Panels whose content ids share a
 * stem share the hidden-commands setting and accept each other's saved state.
 */
#include "qtx/docking/tool_panel.h"

#include "base/settings/global_maps.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/documents/document.h"
#include "qtx/windows/edit_area.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QtDebug>

namespace {

const char kStopLayoutPropagation[] = "_cm_StopLayoutPropagation";

// The content id up to its first zero byte, as the root name of the state and the stem of the settings key.
QByteArray IdStem(const QByteArray& id)
{
    const int zero = id.indexOf('\0');
    return zero < 0 ? id : id.left(zero);
}

} // namespace

TToolPanel::TToolPanel(QWidget* parent, const TAString& registryKey, const TAString& menuBarKey, const TContent& info)
    : QMainWindow(parent), TAbstractTabPanel(this, info.entry, info.features), m_registryKey(registryKey),
      m_menuBarKey(menuBarKey), m_info(info)
{
    // A main window is a window of its own unless told otherwise; a panel lives inside the docking
    // system's widgets.
    setWindowFlags(Qt::Widget);
    // TODO(qtx): the panel's own command registry, menu bar and command bars, built from its keys.
    setProperty("k_prop_alwaysVisibleToShortcuts", true);
    // Set after the flags, whose change counts as a change of parent.
    setProperty(kStopLayoutPropagation, Features() & kToolPanelPropagatesLayout ? QVariant() : QVariant(true));
    if (TEditArea* editArea = TEditArea::GetEditArea())
        connect(editArea, &TEditArea::signalNewFocusedDocument, this, &TToolPanel::_OnNewFocusedDocument);
}

TToolPanel::~TToolPanel() = default;

QString TToolPanel::Caption(int kind) const
{
    return kind == 1 ? m_info.fullName : m_info.caption;
}

QIcon TToolPanel::Icon() const
{
    return m_info.icon;
}

int TToolPanel::DockState() const
{
    // The nearest frame above the panel decides, however many widgets lie between: a panel in a
    // tab group inside a top-level frame gives 3, inside an embedded frame 2.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (qobject_cast<TPanelFrame*>(ancestor))
            return ancestor->isWindow() ? 3 : 2;
    return parentWidget() ? 1 : 0;
}

QByteArray TToolPanel::SaveState() const
{
    try {
        TTaggedOutputStream stream(ETaggedEncoding::Binary, IdStem(m_id.key).constData());
        WriteState(stream, "sta", 0);
        // The stream is finished before its bytes are taken; a throw on the way yields an empty
        // array, not a half-written state.
        stream.Finish();
        return stream.ToByteArray();
    } catch (...) {
        return {};
    }
}

bool TToolPanel::RestoreState(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    try {
        TTaggedInputStream stream(ETaggedEncoding::Binary, bytes);
        // A different root name means another content's state, so ReadState is not reached and
        // foreign values are not mixed in.
        if (!stream.IsValid() || stream.RootName() != IdStem(m_id.key))
            return false;
        return ReadState(stream, "sta", 0);
    } catch (...) {
        qWarning().noquote() << "Can't stream from byte array" << QString::fromUtf8(m_id.key);
        return false;
    }
}

void TToolPanel::WriteState(TTaggedOutputStream&, const char*, int) const {}

bool TToolPanel::ReadState(TTaggedInputStream&, const char*, int)
{
    return true;
}

void TToolPanel::OnMenuCreated(QMenu* menu, const TAString& key)
{
    // Empty keys are turned away first, so a panel that leaves m_fileMenuKey unset matches no
    // menu.
    if (menu && !key.IsEmpty() && key == m_fileMenuKey)
        connect(menu, &QMenu::aboutToShow, this, &TToolPanel::_UpdateFileMenu);
}

bool TToolPanel::PopsUpMenusOnRightClick() const
{
    return m_info.features & kToolPanelMenusOnRightClick;
}

TAString TToolPanel::HideCommandsKey() const
{
    // An id of "Mixer", a zero byte and "2" gives "MixerHideCommands".
    return TAString(IdStem(m_id.key) + "HideCommands");
}

void TToolPanel::SetCommandsHidden(bool hide)
{
    if (QWidget* bar = menuWidget())
        bar->setVisible(!hide);
    // Tool bars nested deeper in the panel's content keep their visibility. Bars without actions
    // are skipped, so that showing the commands does not bring up an empty strip.
    for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (!bar->actions().isEmpty())
            bar->setVisible(!hide);
    GlobalMaps().bools.insert(HideCommandsKey(), hide);
}

bool TToolPanel::AreCommandsHidden() const
{
    return GlobalMaps().bools.value(HideCommandsKey(), false);
}

void TToolPanel::FocusContent()
{
    // A hidden or empty view does not end the search: the text editors are tried next. With no
    // candidate the focus stays where it was.
    if (auto* view = findChild<QAbstractItemView*>()) {
        if (view->isVisible() && view->model() && view->model()->rowCount() > 0) {
            view->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (auto* edit = findChild<QTextEdit*>(); edit && !edit->isReadOnly()) {
        edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (auto* edit = findChild<QPlainTextEdit*>(); edit && !edit->isReadOnly())
        edit->setFocus(Qt::OtherFocusReason);
}

void TToolPanel::_SetBestFocus()
{
    // Unlike FocusContent, this takes the first item view even if it is empty or hidden, and falls
    // back to the panel itself.
    if (auto* view = findChild<QAbstractItemView*>())
        view->setFocus(Qt::OtherFocusReason);
    else if (auto* edit = findChild<QLineEdit*>())
        edit->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void TToolPanel::_OnNewFocusedDocument(TDocument*, TDocument*) {}

void TToolPanel::_Help()
{
    // TODO(qtx): ask the help assistant for the page named by objectName().
}

void TToolPanel::mousePressEvent(QMouseEvent* event)
{
    QMainWindow::mousePressEvent(event);
    if (event->button() != Qt::RightButton || !PopsUpMenusOnRightClick())
        return;
    if (auto* bar = qobject_cast<QMenuBar*>(menuWidget())) {
        const QList<QAction*> actions = bar->actions();
        if (actions.size() == 1 && actions.first()->menu()) {
            actions.first()->menu()->popup(event->globalPos());
        } else if (!actions.isEmpty()) {
            // The temporary menu deletes itself on closing; the actions stay with their owner, as
            // addActions takes no ownership.
            auto* popup = new QMenu(this);
            popup->setAttribute(Qt::WA_DeleteOnClose);
            popup->addActions(actions);
            popup->popup(event->globalPos());
        }
    }
    // Accepted even when there was nothing to pop up, so that the click does not travel on to the
    // parent widget.
    event->accept();
}

void TToolPanel::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    emit signalVisibilityChange(true);
}

void TToolPanel::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    emit signalVisibilityChange(false);
}

void TToolPanel::changeEvent(QEvent* event)
{
    // Qt sends ParentChange after the move, so parentWidget() is already the new parent. An
    // invalid QVariant removes the dynamic property, which lets layout requests out of a panel
    // placed in a frame.
    if (event->type() == QEvent::ParentChange) {
        const bool inFrame = qobject_cast<TPanelFrame*>(parentWidget()) != nullptr;
        setProperty(kStopLayoutPropagation, inFrame ? QVariant() : QVariant(true));
        emit signalNewDockStatus(!inFrame);
    }
    QMainWindow::changeEvent(event);
}
