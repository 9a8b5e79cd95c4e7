#pragma once

#include "qtx/presets/preset_load.h"

#include <QObject>
#include <QSize>

#include <memory>

class TAbstractContextData;
class TDialogBase;
class TLineEdit;
struct TLineEditMenuGerm;

using TAbstractContextDataPtr = std::shared_ptr<TAbstractContextData>;
using FLineEditMenuParts = int;

/// Carries the signals and slots of a TDialogBase, which is no QObject. The dialog owns it.
class TDialogProxy : public QObject {
    Q_OBJECT

public:
    explicit TDialogProxy(TDialogBase& base) : m_base(base) {}

signals:
    void signalChangedPreset();
    void signalCanApply(bool can);
    void signalCanOk(bool can);

public slots:
    void _OnFinished(int result);
    /// Stores the controls at once and lets the preset box look for a preset that matches them.
    void _OnNewSetting();
    void _LoadedPreset(ETypePreset type, FPresetLoadContexts context);
    void _Help();
    void _Apply();
    /// All changes of one turn of the event loop make one update of the preset.
    void _ChangedPreset();
    void _UpdateTitle();
    void _EnterWhatsThis();
    void _reset();
    void _GrabContextData(TLineEdit* le, TLineEditMenuGerm* hm, TAbstractContextDataPtr* pp, QObject** actionTarget,
                          FLineEditMenuParts* parts);
    void _CheckCanApply();
    void _CheckCanOk();
    void _AfterShow();
    void _UpdateFontSize();
    void _ChangedPresetEffective();
    void _SetFocus();

    // The Cond forms leave a remembered geometry alone.
    void _adjustSize();
    void _AdjustSizeCond();
    void _AdjustWidth(int extraAsPercent);
    void _AdjustWidthCond(int extraAsPercent);
    void _AdjustHeight(int extraAsPercent);
    void _AdjustHeightCond(int extraAsPercent);
    void _Resize(QSize size);
    void _CloseButton();

private:
    TDialogBase& m_base;
};
