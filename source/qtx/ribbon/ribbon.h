#pragma once

#include <QByteArray>
#include <QIcon>
#include <QMenuBar>
#include <QMultiMap>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QVector>

#include <functional>
#include <memory>

class QAction;
class TDocument;
class TMenu;
class TQuickAccessBar;
class TRibbonSection;
class TRibbonTabBar;
class TTaggedInputStream;
class TTaggedOutputStream;
struct TContextHeader;

/// Where the quick access bar sits.
enum EQuickAccessBarPosition : int {
    kQuickAccessInTitle = 0,   ///< In the title strip, right-aligned next to the corner buttons.
    kQuickAccessBelow = 1,     ///< Below the section area, across the full width.
    kQuickAccessTitleLeft = 2, ///< In the title strip, at its left.
};

/// The process-wide options of the ribbon, kept in the setting "Ribbon".
struct TRibbonOptions {
    int quickAccessBarPosition = kQuickAccessInTitle;
    bool hideUnusedTabs = true; ///< No substitute section where a document type withdraws a group's sections.
};
TRibbonOptions& RibbonOptions();

/// The button at the left of the tab row that opens the backstage view.
class TRibbonMainButton : public QToolButton {
    Q_OBJECT

public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override;

    QPointer<QWidget> backstageView; ///< Set by the owner.

public slots:
    /// Opens or closes the backstage view; with Ctrl held a floating view docks back over the work area.
    void _ToggleBackstage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

/// The command area across the top of the main window: a title strip, the tab row with one tab per section, and the
/// current section with its panels. Folded, only the title strip and the tab row remain and a tab opens its section
/// as a popup. The application's ribbon is a subclass that creates the sections of each document type and offers or
/// withdraws them. The main window owns it. Main thread.
class TRibbon : public QMenuBar {
    Q_OBJECT

public:
    explicit TRibbon(QWidget* parent);
    ~TRibbon() override;

    /// The nearest ribbon among the widget's ancestors.
    static TRibbon* Of(const QWidget* widget);

    virtual void rb_configureForDocument(TDocument* document);
    virtual void OnSectionShown(TRibbonSection* section, TDocument* document);
    virtual int GetHeaderHeight() const;
    virtual void FillLayoutOptionsMenu(TMenu* menu);

    QAction* CreateMainButton(const QIcon& icon, const QString& text);
    TRibbonMainButton* MainButton() const { return m_mainButton; }
    /// An index past the end, such as -1, appends.
    TRibbonSection* AddSection(int index, const QByteArray& key, const QIcon& tabIcon, const QString& tabText,
                               const char* actionKey = nullptr, int tabKind = 0);
    void InsertSection(int index, TRibbonSection* section, const QIcon& tabIcon, const char* actionKey = nullptr,
                       int tabKind = 0);
    void LockLayout(bool locked);
    bool IsLayoutLocked() const { return m_layoutLocked; }

    using TConfigWriter = std::function<void(TTaggedOutputStream&)>;
    /// Several writers may share the key of a section; the one added last writes first.
    void AddConfigWriter(const QByteArray& sectionKey, TConfigWriter writer);
    void SaveRibbonConfig(int index);
    /// The stream of "RibbonConfig", empty when the file is missing or foreign. The caller owns it.
    static TTaggedInputStream* OpenRibbonConfig();

    bool ActivateNamedSection(const QString& text, bool evenWhenFolded, bool force);
    void updateCurrentSection();
    void SetFolded(bool folded);
    bool IsFolded() const { return m_folded; }
    void UpdateLayout();
    void PlaceCornerWidget();
    void ApplyFolding(TRibbonSection* section);

    void SetLogo(const QPixmap& pixmap, int margin);
    const QRect& LogoRect() const { return m_logoRect; }
    TRibbonTabBar* TabBar() const { return m_tabBar; }
    TQuickAccessBar* QuickAccessBar() const { return m_quickAccessBar; }
    const QRect& QuickAccessRect() const { return m_quickAccessRect; }
    const QList<TRibbonSection*>& Sections() const { return m_sections; }
    int CurrentSectionIndex() const { return m_currentSection; }
    const QRect& SectionArea() const { return m_sectionArea; }
    const QRect& TabBarRect() const { return m_tabBarRect; }
    const QRect& TitleRect() const { return m_titleRect; }
    const QList<TContextHeader*>& ContextHeaders() const { return m_contextHeaders; }
    bool HasRoom() const { return m_hasRoom; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int configuringDepth = 0;
    int currentSectionCheckDepth = 0;

signals:
    void signalMinimizeChanged(bool minimized);
    void signalCurrentSectionChanged(int index);
    void signalVisibleKeyTips(bool showed);
    void signalAboutToSwitchOffSection(int iSection);

public slots:
    void _SetQuickAccessBarPos(int position);
    void _ToggledQuickAccessBarPos();
    void _ToggledFolding();
    void _CurrentSectionChanged(int index);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateCornerContainer();
    int PanelAreaHeight() const;
    int TitleHeight() const;
    void BuildContextHeaders();
    void ClearContextHeaders();
    void UpdateFoldingIcon();
    void UpdateMaximizeButton(QWidget* parent);
    /// Maximises the dock area that holds the ribbon, or restores it.
    void ToggleParentMaximized(QWidget* parent);
    void SwitchDocked(int index);
    void OpenPopup(int index);
    void PlaceQuickAccessBar(int top, int tabHeight, int panelHeight);
    void ApplyQuickAccessBackground();
    void MoveQuickAccessBar(int position, bool refreshAgain);
    void InsertSectionAt(int index, TRibbonSection* section, const QIcon& icon, const QString& text,
                         const char* actionKey, int tabKind);

    int m_currentSection = -1;
    TRibbonTabBar* m_tabBar;
    TQuickAccessBar* m_quickAccessBar;
    TRibbonMainButton* m_mainButton = nullptr;
    QAction* m_foldingAction = nullptr;
    QToolButton* m_maximizeButton = nullptr;
    QToolButton* m_layoutOptionsButton = nullptr;
    QWidget* m_cornerContainer = nullptr;
    QRect m_sectionArea;
    QRect m_tabBarRect;
    QRect m_titleRect;
    QRect m_headerBounds;
    QRect m_quickAccessRect;
    QList<TContextHeader*> m_contextHeaders;
    QPixmap m_logoPixmap;
    int m_logoMargin = 0;
    QRect m_logoRect;
    QPixmap m_backgroundPixmap;
    QList<TRibbonSection*> m_sections;
    QVector<int> m_laidOutSections;
    QMultiMap<QByteArray, TConfigWriter> m_configWriters;
    QByteArray m_lastSavedConfig;
    bool m_hasRoom = true;
    bool m_folded = false;
    bool m_layoutLocked = true;
    bool m_layoutPending = false;
};
