#pragma once

#include "qtx/dialogs/dialog_proxy.h"
#include "qtx/tool/widgets/dialog_histories.h"

#include <QPointer>
#include <QSize>
#include <QStringList>

#include <climits>
#include <functional>

class QAbstractButton;
class QCloseEvent;
class QDialog;
class QDialogButtonBox;
class QHideEvent;
class QShowEvent;
class TAbstractPreset;
class TFileName;
class TPresetBox;
class TTaggedInputStream;
class TTaggedOutputStream;

/// Where a dialog is placed when it is first shown. Only k_op_nil and k_op_parentCenterOrSo let it reopen with its
/// remembered place and size.
enum EOpenPosition : int {
    k_op_nil = 0,
    k_op_nearClick = 1,
    k_op_parentCenter = 2,
    k_op_parentCenterOrSo = 3,
    k_op_mouseCenter = 4,
    k_op_mouseTopLeft = 5,
    k_op_contextCenter = 6,
};

const char* OpenPositionName(int position);

/// The flags of TDialogBase::InitButtonBox.
enum EButtonBoxFlag : int { kApplyBecomesOk = 1, kCloseBecomesCancel = 2 };

/// What TDialog and TWizard share: the binding to a preset, the last-used settings, the remembered configuration, the
/// standard buttons and help. Main thread.
///
/// A dialog builds its form, calls InitButtonBox, binds its preset, names the controls that change it with
/// TrackChanges, and overrides PresetToUi and UiToPreset. It tunes the rest by assigning the protected members in its
/// constructor.
class TDialogBase {
public:
    using TPresetGetter = std::function<TAbstractPreset*(const TFileName&)>;

    /// While one lives, changes of the controls are not taken for the user's.
    class [[nodiscard]] TUpdateLock {
    public:
        explicit TUpdateLock(TDialogBase* dialog) : m_count(++dialog->m_updateLock) {}
        ~TUpdateLock() { --m_count; }
        Q_DISABLE_COPY_MOVE(TUpdateLock)

    private:
        int& m_count;
    };

    virtual ~TDialogBase();
    Q_DISABLE_COPY_MOVE(TDialogBase)

    /// The dialog that is or contains the widget; null when there is none.
    static TDialogBase* FindDialogOf(QWidget* widget);

    QWidget* GetDialogWidget() const;
    TDialogProxy* GetProxy() const { return m_proxy.get(); }

    /// Runs the dialog modally.
    int Exec();

    /// Dresses the standard buttons and connects them. Once for each box; `flags` are EButtonBoxFlag bits.
    void InitButtonBox(QDialogButtonBox* box, int flags = 0, bool applyIsDefault = false);
    /// The button and the help key both open the dialog's help page.
    void ConnectHelpButton(QAbstractButton* button);

    /// The preset is not owned. A preset box calls these when it attaches itself.
    void BindPreset(TAbstractPreset* preset, TPresetBox* box = nullptr);
    void BindPresetBox(TPresetBox* box, TPresetGetter getter);
    TAbstractPreset* GetCurrentPreset() const;
    TPresetBox* GetPresetBox() const { return m_presetBox; }
    /// Takes a path or the name of a preset. False without a preset box.
    bool LoadPresetByName(const QString& name);

    /// Makes every change of these controls update the preset. Besides the toolkit's controls it serves any whose
    /// USER property has a NOTIFY signal; connect other signals to TDialogProxy::_ChangedPreset.
    void TrackChanges(std::initializer_list<QObject*> controls);
    /// For a preset that changes without signals: reads the controls periodically until the dialog ends.
    void StartPresetWatch(int milliseconds);
    bool IsUpdateLocked() const { return m_updateLock != 0; }

    /// What was typed into the cells of the dialog's item views, kept with the configuration.
    QStringList GetCellHistory(const QString& viewName, const QString& cellName) const;
    void SetCellHistory(const QString& viewName, const QString& cellName, const QStringList& history);

    TFileName GetConfigFileName() const;
    /// Never throws.
    void SaveConfig(int result);

    void FixSize();
    /// The minimum plus a percentage of it. A negative percentage fixes the extent.
    void _AdjustWidth(int extraAsPercent);
    void _AdjustHeight(int extraAsPercent);
    /// Gives the widget the focus once the event loop runs.
    void SetFocusLater(QWidget* widget);

    /// Fills the controls from the preset, under a TUpdateLock.
    virtual void PresetToUi() {}
    /// Stores the controls into the preset. An override calls this one first, to commit a half-typed value.
    virtual void UiToPreset();
    virtual void OnPresetLoaded(ETypePreset type, FPresetLoadContexts context);
    virtual void CommitEditorData();
    /// A host that embeds the dialog passes the document that it shows.
    virtual void SetContextObject(QObject*) {}
    /// Apply follows this after every change and on the first show; OK follows CanOk at each _CheckCanOk.
    virtual bool CanApply() { return false; }
    virtual bool CanOk() { return false; }
    virtual QString GetHelpName() const;
    /// Runs after UiToPreset.
    virtual void OnAccepted() {}
    virtual void OnRejected() {}
    /// Asked by the preset box for the reset mode of the preset before a load, and for the context of the loads that
    /// its menu starts.
    virtual int GetPresetResetMode() { return 0; }
    virtual FPresetLoadContexts GetPresetLoadContext(FPresetLoadContexts context) { return context; }

    // Reached through the proxy's slots of the same names.
    virtual void _OnFinished(int result);
    virtual void _LoadedPreset(ETypePreset type, FPresetLoadContexts context);
    virtual void _Help();
    virtual void _Apply() {}
    virtual void _ChangedPreset();
    virtual void _ChangedPresetEffective();
    virtual void _UpdateTitle();
    virtual void _reset() {}
    virtual void _EnterWhatsThis();
    virtual void _GrabContextData(TLineEdit* le, TLineEditMenuGerm* hm, TAbstractContextDataPtr* pp,
                                  QObject** actionTarget, FLineEditMenuParts* parts);
    /// Runs once the event loop has handled a show.
    virtual void _AfterShow() {}
    virtual void _adjustSize();

protected:
    static constexpr int kOwnFontSize = INT_MAX;

    enum EConfigFlag : int { kConfigNoMainSettings = 1, kConfigNone = 2 };
    enum class EConfigIo : int { None = 0, Loading = 1, Saving = 2 };
    enum class ELastPresetPolicy : int { WhenAcceptedOrModeless = 0, Always = 1, Never = 2 };

    TDialogBase(QDialog* dialog, QWidget* parent);
    void Init();

    /// During an acceptance test dialogs neither take the focus nor stay on top.
    static Qt::WindowFlags AdjustWindowFlags(Qt::WindowFlags flags);

    /// A dialog that keeps values of its own in its configuration overrides this pair and calls the base.
    virtual void ApplyPreset(TTaggedInputStream& config);
    virtual void StoreSettings(TTaggedOutputStream& config, int result);
    virtual void BeforePresetToUi() {}

    // The toolkit's own handlers.
    virtual void BaseDone(int result) = 0;
    virtual void BaseShowEvent(QShowEvent* event) = 0;
    virtual void BaseHideEvent(QHideEvent* event) = 0;
    virtual void BaseCloseEvent(QCloseEvent* event) = 0;
    virtual void BaseTimerEvent(QTimerEvent* event) = 0;

    // What TDialog and TWizard put in their place.
    void _done(int result);
    void _showEvent(QShowEvent* event);
    void _hideEvent(QHideEvent* event);
    void _closeEvent(QCloseEvent* event);
    void _timerEvent(QTimerEvent* event);

    bool IsFirstShowDone() const { return m_showState == EShowState::Shown; }

    int m_updateLock = 0;
    int m_fontSize = kOwnFontSize; ///< Any other value makes the dialog follow the application's dialog font.
    bool m_geometryRestored = false;
    bool m_applyIsDefault = false;
    QString m_configName; ///< Empty for the object name.
    EConfigIo m_configIo = EConfigIo::None;
    int m_configFlags = 0; ///< EConfigFlag bits.
    EOpenPosition m_forcedOpenPosition = k_op_nil;
    bool m_keepPosition = false; ///< Neither the remembered geometry nor the opening position is applied.
    QSize m_alternateSize;       ///< A second size that is remembered when it is valid.
    QPointer<QWidget> m_focusLater;
    TAbstractPreset* m_preset = nullptr;
    TPresetGetter m_presetGetter;
    TPresetBox* m_presetBox = nullptr;
    bool m_loadLastPreset = true;
    ELastPresetPolicy m_lastPresetPolicy = ELastPresetPolicy::WhenAcceptedOrModeless;
    QString m_helpName; ///< Empty for the object name.
    bool m_helpDisabled = false;
    QPointer<QAbstractButton> m_helpButton;
    bool m_modalStyle = true; ///< False for a tool that stays open beside the work. Set it before InitButtonBox.
    bool m_noTabRestore = false;
    bool m_closedByCloseButton = false;
    bool m_buildingControls = false; ///< For derived dialogs only.
    TAbstractContextDataPtr m_contextData;
    TItemViewHistories m_itemViewHistories;

private:
    friend class TDialogProxy;

    enum class EShowState { NotYet, Showing, Shown };

    void ApplyDialogFont();
    void DressButtonBox(QDialogButtonBox* box, bool applyIsDefault);
    void StopPresetWatch();
    void LoadConfig();
    void ReadMainSettings(TTaggedInputStream& config);
    void RestoreGeometry(TTaggedInputStream& config);
    void WriteMainSettings(TTaggedOutputStream& config) const;
    void RegisterTopWindow();
    void UnregisterTopWindow();

    QDialog* const m_dialog;
    std::unique_ptr<TDialogProxy> m_proxy;
    int m_presetWatchTimer = 0;
    EShowState m_showState = EShowState::NotYet;
    bool m_changePending = false;
    bool m_endedModal = false;
    bool m_registeredTopWindow = false;
};
