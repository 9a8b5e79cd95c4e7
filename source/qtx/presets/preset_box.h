#pragma once

#include "base/file_names/file_name.h"
#include "qtx/commands/custom_action_helper.h"
#include "qtx/controls/edits/label_box.h"
#include "qtx/presets/preset_menus.h"

#include <QIcon>
#include <QRect>

#include <array>
#include <functional>
#include <vector>

class QAction;
class TAbstractPreset;
class TDialogBase;
class TMenu;

/// One command that the owner of a preset box shows at the top of its menu.
struct TPresetBoxMenuEntry {
    /// True when it changed the preset.
    std::function<bool()> handler;
    QString text;
    QIcon icon;
    bool defaultEntry = false;
};

/// The preset control that dialogs, panels and tool bars show beside their settings: a read-only box with the title
/// of the current preset and a button that opens the preset menu, through which the user loads, saves, restores and
/// binds presets. The box never moves values between the preset and the owner's controls: it announces each change
/// with signalLoadedPreset and friends, and the owner applies the preset in its slots.
///
/// The preset is not owned and must outlive the box, which lives as a child of its owner. Main thread.
class TPresetBox : public TLabelBox {
    Q_OBJECT
    Q_PROPERTY(bool TempPresetsAllowed MEMBER m_tempPresetsAllowed)
    Q_PROPERTY(bool ReadPresetOnly MEMBER m_readPresetOnly)
    Q_PROPERTY(bool AutoSaveOnNewLoad MEMBER m_autoSaveOnNewLoad)
    Q_PROPERTY(bool CanNewItem MEMBER m_canNewItem)
    Q_PROPERTY(bool ShowMenuTitle MEMBER m_showMenuTitle)
    Q_PROPERTY(bool CanRestoreFactorySettings MEMBER m_canRestoreFactorySettings)
    Q_PROPERTY(bool CanSaveAsDefaut MEMBER m_canSaveAsDefault)
    Q_PROPERTY(bool CanExplorePreset MEMBER m_canExplorePreset)
    Q_PROPERTY(bool CanOpenExplicitly MEMBER m_canOpenExplicitly)
    Q_PROPERTY(bool CanClear MEMBER m_canClear)

public:
    /// Where signalAddMenuOpportunity is sent while the menu is built.
    enum EMenuLocation : int {
        kMenuAfterCommands = 1,
        kMenuAfterSaveEntries = 2,
        kMenuAfterLoadEntry = 3,
        kMenuAfterTempPresets = 4,
        kMenuBeforePresetList = 5,
        kMenuFactorySubmenu = 6,
    };
    Q_ENUM(EMenuLocation)

    /// Names the preset to work on: asked with an empty name for the current one, and with a file about to be loaded.
    using TPresetProvider = std::function<TAbstractPreset*(const TFileName&)>;
    using TFactoryResetHandler = std::function<void(int resetMode, TAbstractPreset* preset)>;
    using TQuickPresetNames = std::array<QString, 5>;

    explicit TPresetBox(QWidget* parent = nullptr);
    ~TPresetBox() override;

    /// With `registerWithOwner` the owner dialog learns of the box and applies each loaded preset.
    void SetPreset(TDialogBase* owner, TAbstractPreset* preset, bool registerWithOwner);
    /// The provider must answer a preset for the empty name.
    void SetPresetProvider(TDialogBase* owner, TPresetProvider provider, bool registerWithOwner);
    /// The provider's preset for the empty name, else the fixed one; may be null.
    TAbstractPreset* GetCurrentPreset() const;
    void SetRootPath(const TFileName& path);
    const TFileName& GetRootPath() const { return m_rootPath; }
    /// An empty text becomes "Edit...", a null icon "settings 16".
    void AddMenuAction(std::function<bool()> handler, const QString& text = {}, const QIcon& icon = {});
    std::vector<TPresetBoxMenuEntry>& MenuEntries() { return m_menuEntries; }

    void SetTitle(const QString& title);
    void RefreshTitle();
    void _UpdateTitleFromPreset(bool refreshTitleText);
    void SetTitleBold(bool bold);

    /// False when the file is missing, the load was cancelled, the read failed, or a receiver refused the values.
    bool LoadPresetFile(const TFileName& file, bool updateTitle, ETypePreset type, FPresetLoadContexts context);
    /// For values that come from elsewhere than a file.
    void AnnounceLoadedPreset(const TAbstractPreset& preset, const QString& title, ETypePreset type,
                              FPresetLoadContexts context);
    bool Save();
    bool SaveAs();
    void RestoreFactoryDefaults(TAbstractPreset* preset, FPresetLoadContexts context);
    void ForgetPresetFile();

    virtual bool ExecuteMenuEntry(int index);
    virtual void ExecuteClear();

    /// Binds a shortcut to the saved current preset.
    void DefineShortcutForCurrentPreset();
    /// The shortcut editor for a command whose argument is a file. False when the helper has no registry.
    static bool EditPresetShortcut(QWidget* window, TCustomActionHelper& helper, const TFileName& argument);

    /// The menu of the last popup, kept until the next one.
    const TPresetMenuContent& GetMenuContent() const { return m_menu; }
    /// Builds the menu; false, showing nothing, without a current preset.
    bool BuildPopupMenu();
    /// Carries out the entry chosen in the last menu.
    void ExecutePopupChoice();
    /// Chooses an entry of the built menu as the user would.
    void SetChosenAction(QAction* action) { m_menu.chosen = action; }

    // Set by the owner right after construction.

    TCustomActionHelper shortcutHelper;
    TQuickPresetNames* quickPresetNames = nullptr;
    QObject* menuContext = nullptr;
    bool factorySubmenuAllowed = true;
    bool saveEntryShown = true;
    std::function<void()> clearHandler;
    QString fixedTitle;
    /// 0 normal, 1 the dark form of tool bars.
    int look = 0;
    TPresetProvider presetProvider;
    TFactoryResetHandler factoryResetHandler;
    int minimumWidth = 0;
    /// A receiver of signalLoadedPreset sets it to refuse the new values.
    bool loadRefused = false;
    bool openUpward = false;

signals:
    void signalPresetHasBeenEdited();
    void signalUpdatePreset(const TAbstractPreset& preset);
    void signalAboutToLoadPreset(ETypePreset type, FPresetLoadContexts context, const TFileName& file, bool* cancel);
    void signalCancelledLoadPreset(ETypePreset type, FPresetLoadContexts context);
    void signalLoadedPreset(ETypePreset type, FPresetLoadContexts context);
    void signalAddMenuOpportunity(TMenu* menu, TPresetBox::EMenuLocation location);
    void signalStartMenuOpportunity(TMenu* menu, bool* canShowMoreMenu);
    void signalUpdatedRootPath(const QString& path);
    void signalSelectedForeignPreset2(int logicalIndex, QAction* action);
    void signalUpdatedTitle();
    void signalSavedPreset();
    void signalSavedDefaultPreset();

public slots:
    void _ShowPopup(const QPoint& position);
    void _ShowPopup(const QRect& rectButtonGlobal);
    void _ShowPopup();

protected:
    bool event(QEvent* event) override;
    QSize sizeHint() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The menu's state beyond what every preset menu keeps.
    struct TBoxMenuContent : TPresetMenuContent {
        FPresetLoadContexts loadContext = kLoadByUser;
        std::vector<QAction*> entryActions;
        QAction* save = nullptr;
        QAction* saveAs = nullptr;
        QAction* saveAsDefault = nullptr;
        QAction* restore = nullptr;
        QAction* newPreset = nullptr;
        QAction* load = nullptr;
        QAction* clear = nullptr;
        QAction* organize = nullptr;
        QAction* shortcut = nullptr;
        QAction* chosen = nullptr;
    };

    void SetUpButton();
    void ApplyDarkArrow();
    TDialogBase* OwnerDialog() const;
    int DialogResetMode() const;
    QString SuggestedName() const;
    bool SaveUnderName(bool always);
    void RunMenu(const QPoint& position);
    void BuildFactorySubmenu(TMenu* menu, TAbstractPreset* preset, bool onlyDefault);
    void WatchChoices(QMenu* menu);
    void LoadExplicitly(TAbstractPreset* preset);
    void StartNewPreset(TAbstractPreset* preset);
    bool ExecutePropertyChoice(TAbstractPreset* preset, QAction* chosen);

    QWidget* m_ownerWidget = nullptr;
    TFileName m_presetFolder;
    TFileName m_rootPath;
    bool m_tempPresetsAllowed = false;
    bool m_readPresetOnly = false;
    bool m_autoSaveOnNewLoad = false;
    bool m_canNewItem = false;
    bool m_showMenuTitle = true;
    bool m_canRestoreFactorySettings = true;
    bool m_canSaveAsDefault = false;
    bool m_canExplorePreset = true;
    bool m_canOpenExplicitly = false;
    bool m_canClear = false;
    std::vector<TPresetBoxMenuEntry> m_menuEntries;
    QRect m_lastPopupRect;
    TAbstractPreset* m_preset = nullptr;
    TBoxMenuContent m_menu;
    bool m_boldTitle = false;
    bool m_buttonConnected = false;
};

Q_DECLARE_METATYPE(TPresetBox::EMenuLocation)
