/*
 * Passes signals and deferred calls on to the TDialogBase behind m_base, and adds a condition or a
 * second step in a few slots. TSingleShotTimer::CallLater is given slots such as _AfterShow and
 * _adjustSize by name, so renaming one means changing those strings too.
 */
#include "qtx/dialogs/dialog_proxy.h"

#include "qtx/dialogs/dialog_base.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/deferred/single_shot_timer.h"

#include <QDialog>

void TDialogProxy::_OnFinished(int result)
{
    m_base._OnFinished(result);
}

void TDialogProxy::_OnNewSetting()
{
    if (m_base.IsUpdateLocked() || !m_base.m_presetBox)
        return;
    // The preset has to hold the current controls before the box looks for a match.
    m_base.UiToPreset();
    m_base.m_presetBox->_UpdateTitleFromPreset(true);
}

void TDialogProxy::_LoadedPreset(ETypePreset type, FPresetLoadContexts context)
{
    m_base._LoadedPreset(type, context);
}

void TDialogProxy::_Help()
{
    m_base._Help();
}

void TDialogProxy::_Apply()
{
    m_base._Apply();
}

void TDialogProxy::_ChangedPreset()
{
    m_base._ChangedPreset();
}

void TDialogProxy::_UpdateTitle()
{
    m_base._UpdateTitle();
}

void TDialogProxy::_EnterWhatsThis()
{
    m_base._EnterWhatsThis();
}

void TDialogProxy::_reset()
{
    m_base._reset();
}

void TDialogProxy::_GrabContextData(TLineEdit* le, TLineEditMenuGerm* hm, TAbstractContextDataPtr* pp,
                                    QObject** actionTarget, FLineEditMenuParts* parts)
{
    m_base._GrabContextData(le, hm, pp, actionTarget, parts);
}

void TDialogProxy::_CheckCanApply()
{
    emit signalCanApply(m_base.CanApply());
}

void TDialogProxy::_CheckCanOk()
{
    emit signalCanOk(m_base.CanOk());
}

void TDialogProxy::_AfterShow()
{
    m_base._AfterShow();
}

void TDialogProxy::_UpdateFontSize()
{
    m_base.ApplyDialogFont();
    // The size is adjusted in a later call, so that the new font can reach the controls' size
    // hints first.
    TSingleShotTimer::CallLater(this, "_adjustSize");
}

void TDialogProxy::_ChangedPresetEffective()
{
    m_base._ChangedPresetEffective();
}

void TDialogProxy::_SetFocus()
{
    // The field is cleared as it is read, so one request moves the focus once and a repeated call
    // does nothing.
    QWidget* widget = std::exchange(m_base.m_focusLater, nullptr);
    if (!widget)
        return;
    // An edit box selects its text only when the focus arrives.
    if (widget->hasFocus())
        m_base.m_dialog->setFocus();
    widget->setFocus(Qt::OtherFocusReason);
}

void TDialogProxy::_adjustSize()
{
    m_base._adjustSize();
}

void TDialogProxy::_AdjustSizeCond()
{
    // RestoreGeometry sets this flag, so a size that was remembered is not overwritten; the other
    // Cond slots ask the same.
    if (!m_base.m_geometryRestored)
        _adjustSize();
}

void TDialogProxy::_AdjustWidth(int extraAsPercent)
{
    m_base._AdjustWidth(extraAsPercent);
}

void TDialogProxy::_AdjustWidthCond(int extraAsPercent)
{
    if (!m_base.m_geometryRestored)
        _AdjustWidth(extraAsPercent);
}

void TDialogProxy::_AdjustHeight(int extraAsPercent)
{
    m_base._AdjustHeight(extraAsPercent);
}

void TDialogProxy::_AdjustHeightCond(int extraAsPercent)
{
    if (!m_base.m_geometryRestored)
        _AdjustHeight(extraAsPercent);
}

void TDialogProxy::_Resize(QSize size)
{
    m_base.m_dialog->resize(size);
}

void TDialogProxy::_CloseButton()
{
    m_base.m_closedByCloseButton = true;
}
