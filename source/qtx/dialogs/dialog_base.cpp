/*
 * Carries a dialog from construction to its end and keeps its controls and its preset in step.
 * User changes reach _ChangedPreset, are gathered into one queued _ChangedPresetEffective, and go
 * through UiToPreset into the preset; loads travel the other way through PresetToUi. Where a
 * preset gives no signals, a timer polls the controls instead. Ending the dialog commits the
 * controls first and then lets the finished signal trigger SaveConfig. Init has to run once from
 * the derived constructor, because it makes these connections.
 */
#include "qtx/dialogs/dialog_base.h"

#include "base/files/file.h"
#include "base/logging/log_scope.h"
#include "base/threads/call_stack_tag_scope.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/widget_properties.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/presets/abstract_preset.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/cursors/wait_cursor.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/windows/popup_arrow.h"
#include "qtx/tool/windows/popup_text.h"
#include "qtx/windows/help/assistant.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QMetaProperty>
#include <QTimerEvent>

namespace {

/// Invalid when the control has none that we know of.
QMetaMethod FindChangeSignal(const QObject& control)
{
    // Their USER properties would miss a change between entries of the same text, and the check box of a group.
    if (const auto* combo = qobject_cast<const QComboBox*>(&control); combo && !combo->isEditable())
        return QMetaMethod::fromSignal(qOverload<int>(&QComboBox::currentIndexChanged));
    if (qobject_cast<const QGroupBox*>(&control))
        return QMetaMethod::fromSignal(&QGroupBox::toggled);
    // For a line edit this yields textChanged, for a check box toggled. A class without a USER
    // property or NOTIFY signal yields an invalid method, which TrackChanges logs.
    return control.metaObject()->userProperty().notifySignal();
}

} // namespace

TDialogBase::TDialogBase(QDialog* dialog, QWidget* parent)
    : m_dialog(dialog), m_proxy(std::make_unique<TDialogProxy>(*this))
{
    TPopupText::ShowText({}, nullptr, {}, TPopupText::DefaultTiming(), 0);
    TPopupArrow::CloseAll();
    if (parent && (parent->isModal() || parent->inherits("TMainWindow")))
        m_forcedOpenPosition = k_op_parentCenterOrSo;
}

TDialogBase::~TDialogBase()
{
    // A dialog that is destroyed while it shows gets no hide event any more.
    UnregisterTopWindow();
}

void TDialogBase::Init()
{
    TDialogProxy* proxy = GetProxy();
    QObject::connect(m_dialog, &QDialog::finished, proxy, &TDialogProxy::_OnFinished);
    // Queued, so that several changes within one pass of the event loop end in a single update of
    // the preset.
    QObject::connect(proxy, &TDialogProxy::signalChangedPreset, proxy, &TDialogProxy::_ChangedPresetEffective,
                     Qt::QueuedConnection);
    if (const TGuiApplication* application = TGuiApplication::GetInstance())
        QObject::connect(application, &TGuiApplication::signalNewDialogFontSize, proxy, &TDialogProxy::_UpdateFontSize);

    ApplyDialogFont();
    // An open dialog thus does not keep the application running once its last main window has
    // closed.
    m_dialog->setAttribute(Qt::WA_QuitOnClose, false);
    m_dialog->setProperty(kTopWindowTagProperty, true);
}

Qt::WindowFlags TDialogBase::AdjustWindowFlags(Qt::WindowFlags flags)
{
    if (IsCallStackTagActive<AcceptanceTesting::kAcceptanceTestRunning_tag>())
        flags.setFlag(Qt::WindowStaysOnTopHint, false).setFlag(Qt::WindowDoesNotAcceptFocus);
    return flags;
}

void TDialogBase::ApplyDialogFont()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (!application)
        return;
    TSharedFont& shared = application->State().dialogFont;
    // A negative size marks the shared font as not yet captured; the first dialog to get here
    // supplies it.
    if (shared.pointSize < 0)
        shared = {m_dialog->font(), m_dialog->font().pointSizeF()};
    if (m_fontSize != kOwnFontSize) {
        m_dialog->setFont(shared.font);
        m_fontSize = m_dialog->font().pointSize();
    }
}

TDialogBase* TDialogBase::FindDialogOf(QWidget* widget)
{
    // The search ends at the first window, so a widget in a separate window does not find the
    // dialog that is that window's parent.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (auto* dialog = dynamic_cast<TDialogBase*>(widget))
            return dialog;
    }
    return nullptr;
}

QWidget* TDialogBase::GetDialogWidget() const
{
    return m_dialog;
}

int TDialogBase::Exec()
{
    TWaitCursor::SuspendAll();
    const TLogScope scope(
        LogCategoryFlow(),
        QString("DialogBase::exec %1 / %2").arg(m_dialog->metaObject()->className(), m_dialog->objectName()));
    // Qualified because TDialog::exec overrides the virtual one and calls Exec, which would
    // recurse.
    return m_dialog->QDialog::exec();
}

void TDialogBase::_done(int result)
{
    if (result == QDialog::Accepted) {
        // The preset has to be current before OnAccepted reads it, and both run before BaseDone
        // emits finished and so starts SaveConfig.
        UiToPreset();
        OnAccepted();
    } else {
        OnRejected();
    }
    StopPresetWatch();
    // A dialog shown by open() has lost its modality when it reports that it has finished.
    m_endedModal = m_dialog->isModal();
    BaseDone(result);
}

void TDialogBase::_OnFinished(int result)
{
    SaveConfig(result);
}

void TDialogBase::_hideEvent(QHideEvent* event)
{
    BaseHideEvent(event);
    UnregisterTopWindow();
}

void TDialogBase::_closeEvent(QCloseEvent* event)
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        // A popup that refuses to close would stay the active one and keep this loop going
        // forever.
        if (!popup->close())
            break;
    }
    BaseCloseEvent(event);
}

void TDialogBase::_timerEvent(QTimerEvent* event)
{
    // A tick during an update lock is skipped, since half-filled controls would overwrite the
    // preset; the next tick catches up.
    if (event->timerId() == m_presetWatchTimer && !IsUpdateLocked()) {
        UiToPreset();
        _UpdateTitle();
    }
    BaseTimerEvent(event);
}

void TDialogBase::RegisterTopWindow()
{
    const QWidget* topmost = m_dialog->parentWidget();
    while (topmost && topmost->parentWidget())
        topmost = topmost->parentWidget();
    // These conditions apply only to a dialog with a parent: it stays unregistered below a modal
    // or topmost window, or when m_modalStyle is false. Without a parent it is registered
    // regardless.
    if (topmost && (topmost->isModal() || topmost->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || !m_modalStyle))
        return;

    TGuiApplication* application = TGuiApplication::GetInstance();
    if (application && !std::exchange(m_registeredTopWindow, true))
        application->UpdateTopWindows(false, m_dialog);
}

void TDialogBase::UnregisterTopWindow()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    // The exchange comes first, so a hide followed by destruction reports only once and the flag
    // is cleared even when the application is gone.
    if (std::exchange(m_registeredTopWindow, false) && application)
        application->UpdateTopWindows(true);
}

void TDialogBase::BindPreset(TAbstractPreset* preset, TPresetBox* box)
{
    // The empty getter drops an earlier one, which GetCurrentPreset would otherwise prefer to
    // m_preset.
    BindPresetBox(box, {});
    m_preset = preset;
}

void TDialogBase::BindPresetBox(TPresetBox* box, TPresetGetter getter)
{
    m_presetBox = box;
    m_presetGetter = std::move(getter);
    if (box) {
        // Binding the same box again adds no second connection, so a load is reported once.
        QObject::connect(box, &TPresetBox::signalLoadedPreset, m_proxy.get(), &TDialogProxy::_LoadedPreset,
                         Qt::UniqueConnection);
    }
}

TAbstractPreset* TDialogBase::GetCurrentPreset() const
{
    return m_presetGetter ? m_presetGetter(TFileName()) : m_preset;
}

bool TDialogBase::LoadPresetByName(const QString& name)
{
    const TAbstractPreset* preset = GetCurrentPreset();
    if (!m_presetBox || !preset)
        return false;
    // An existing file wins; any other text is taken as a preset name and turned into a path by
    // the preset.
    const TFileName file = TFile::Exists(name) ? TFileName(name) : preset->MakePresetFilePath(name);
    return m_presetBox->LoadPresetFile(file, true, kUserPreset, kLoadByUser | kLoadByName);
}

void TDialogBase::ApplyPreset(TTaggedInputStream&)
{
    TAbstractPreset* preset = GetCurrentPreset();
    if (!preset)
        return;
    // The last-used values are loaded before the controls are filled, and Apply and the title are
    // refreshed after that, when both sides agree.
    if (m_loadLastPreset)
        preset->LoadLast();
    BeforePresetToUi();
    PresetToUi();
    m_proxy->_CheckCanApply();
    _UpdateTitle();
}

void TDialogBase::StoreSettings(TTaggedOutputStream&, int result)
{
    if (m_lastPresetPolicy == ELastPresetPolicy::Never || !GetCurrentPreset())
        return;
    // Only a modal dialog can be cancelled. With the default policy, rejecting a modal dialog
    // stores nothing, while closing a modeless one stores its values. m_endedModal stands in for a
    // modality that is already gone.
    const bool cancelled = result != QDialog::Accepted && (m_dialog->isModal() || m_endedModal);
    if (cancelled && m_lastPresetPolicy != ELastPresetPolicy::Always)
        return;
    UiToPreset();
    GetCurrentPreset()->SaveLast(m_presetBox);
}

void TDialogBase::TrackChanges(std::initializer_list<QObject*> controls)
{
    const QMetaObject& proxyClass = TDialogProxy::staticMetaObject;
    // Looked up at run time because the signals are known only as QMetaMethod. The slot takes no
    // arguments, so signals with different parameters all fit.
    const QMetaMethod slot = proxyClass.method(proxyClass.indexOfSlot("_ChangedPreset()"));
    for (const QObject* control : controls) {
        if (const QMetaMethod signal = FindChangeSignal(*control); signal.isValid())
            QObject::connect(control, signal, GetProxy(), slot);
        else
            LOG_NO_GO_ZONE() << "no change signal in" << control;
    }
}

void TDialogBase::_ChangedPreset()
{
    // A change under an update lock is dropped, not postponed. Three changes in a row emit once,
    // as the flag stays set until the queued slot runs.
    if (!IsUpdateLocked() && !std::exchange(m_changePending, true))
        emit m_proxy->signalChangedPreset();
}

void TDialogBase::_ChangedPresetEffective()
{
    // Cleared before UiToPreset, so a change raised meanwhile schedules another round instead of
    // being lost.
    if (!std::exchange(m_changePending, false))
        return;
    UiToPreset();
    _UpdateTitle();
    m_proxy->_CheckCanApply();
}

void TDialogBase::StartPresetWatch(int milliseconds)
{
    // Ends an earlier watch first, so at most one timer runs and a second call just changes the
    // interval.
    StopPresetWatch();
    m_presetWatchTimer = m_dialog->startTimer(milliseconds, Qt::CoarseTimer);
    _UpdateTitle();
}

void TDialogBase::StopPresetWatch()
{
    if (m_presetWatchTimer)
        m_dialog->killTimer(std::exchange(m_presetWatchTimer, 0));
}

void TDialogBase::_UpdateTitle()
{
    if (m_presetBox && GetCurrentPreset())
        m_presetBox->RefreshTitle();
}

void TDialogBase::_LoadedPreset(ETypePreset type, FPresetLoadContexts context)
{
    OnPresetLoaded(type, context);
}

void TDialogBase::OnPresetLoaded(ETypePreset, FPresetLoadContexts)
{
    PresetToUi();
}

void TDialogBase::UiToPreset()
{
    CommitEditorData();
}

void TDialogBase::CommitEditorData()
{
    // Only a focused editor inside this dialog is committed; the climb through its parents ends at
    // null for a widget elsewhere.
    QWidget* editor = QApplication::focusWidget();
    const QWidget* owner = editor;
    while (owner && owner != m_dialog)
        owner = owner->parentWidget();
    // The lookup spares editors without _CommitData a failed call, and the direct connection makes
    // the value available before UiToPreset goes on.
    if (owner && editor->metaObject()->indexOfMethod("_CommitData()") >= 0)
        QMetaObject::invokeMethod(editor, "_CommitData", Qt::DirectConnection);
}

QStringList TDialogBase::GetCellHistory(const QString& viewName, const QString& cellName) const
{
    // An unknown view or cell gives an empty list and adds no entry.
    return m_itemViewHistories.value(viewName).value(cellName);
}

void TDialogBase::SetCellHistory(const QString& viewName, const QString& cellName, const QStringList& history)
{
    m_itemViewHistories[viewName][cellName] = history;
}

void TDialogBase::SetFocusLater(QWidget* widget)
{
    // One slot for all requests: a second call before the event loop runs replaces the first.
    m_focusLater = widget;
    TSingleShotTimer::CallLater(GetProxy(), "_SetFocus");
}

void TDialogBase::_GrabContextData(TLineEdit* le, TLineEditMenuGerm*, TAbstractContextDataPtr* pp,
                                   QObject** actionTarget, FLineEditMenuParts*)
{
    if (!m_contextData)
        return;
    *pp = m_contextData;
    *actionTarget = le;
}

QString TDialogBase::GetHelpName() const
{
    return m_helpName.isEmpty() ? m_dialog->objectName() : m_helpName;
}

void TDialogBase::_Help()
{
    if (m_helpDisabled)
        return;
    if (TGuiApplication* application = TGuiApplication::GetInstance(); application && application->GetAssistant())
        application->GetAssistant()->ShowPage(GetHelpName(), m_dialog);
}

void TDialogBase::_EnterWhatsThis()
{
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        application->_EnterWhatsThis();
}
