#pragma once

#include "qtx/style/modern/styled_widgets.h"

#include <QIcon>
#include <QProxyStyle>
#include <QSet>
#include <QSize>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QVector>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QMenu;
class QRadioButton;
class QWidgetAction;
class TAbstractRibbonPanelLayout;
class TActionRegistry;
class TFoldedRibbonPanelButton;
class TMenu;
class TRibbonPanelOptionButton;

/// The arrangements that a panel's entries can have.
enum ERibbonPanelLayoutKind : int {
    kRibbonColumnFlow = 0,
    kRibbonDistributedColumns = 1,
    kRibbonGroupsInRows = 2,
    kRibbonGrid = 3,
};

/// One titled box of a ribbon section: command buttons, check boxes, combo boxes and other controls above the title,
/// and an optional option button in the corner. Content code creates it without parent, fills it, mostly by command
/// key, and hands it to a section, which owns it from then on. Every entry is an action of the panel that its layout
/// turns into a widget. When the section has too little room the panel folds: a button stands in for it in the
/// section and the panel itself becomes a popup that the button opens. Main thread.
class TRibbonPanel : public QWidget, public TRibbonPanelLook {
    Q_OBJECT

public:
    TRibbonPanel(QWidget* parent, const QString& title, int layoutKind);
    ~TRibbonPanel() override;

    /// The title is shown in upper case. Emits signalChangedTitle when it or the alignment changes.
    void SetTitle(const QString& title, int alignment = Qt::AlignHCenter);
    const QString& Title() const { return m_title; }
    void SetIcon(const QIcon& icon) { m_icon = icon; }
    const QIcon& Icon() const { return m_icon; }
    /// Shows the option button with the action, deleting a previous one.
    void SetOptionAction(QAction* action);
    QAction* OptionAction() const { return m_optionAction; }
    /// For a grid panel: the cell of the next entry. Spans of -1 reach the grid's edge.
    void SetGridCell(int column, int row, int columnSpan = 1, int rowSpan = 1);
    int LayoutKind() const { return m_layoutKind; }
    TAbstractRibbonPanelLayout* PanelLayout() const;
    TFoldedRibbonPanelButton* FoldedButton() const { return m_foldedButton; }

    // Entries. A command key is looked up in the action registry of the main window; icon size kinds are
    // TRibbonIconSizeKind, styles Qt::ToolButtonStyle and popup modes QToolButton::ToolButtonPopupMode values.
    QAction* AddAction(QAction* action, int iconSizeKind, int buttonStyle, QMenu* menu = nullptr,
                       int popupMode = QToolButton::MenuButtonPopup);
    /// Null, with one warning in the process, when the key has no action.
    QAction* AddActionKey(const char* key, int iconSizeKind = 2, int buttonStyle = Qt::ToolButtonTextUnderIcon);
    QAction* AddActionKeyWithMenu(const char* key, int iconSizeKind, int buttonStyle, QMenu* menu, int popupMode);
    QAction* AddActionWithPresetMenu(const char* key, int iconSizeKind, int buttonStyle);
    /// A split button that lists the sub-commands and takes over the one chosen last.
    QAction* AddActionKeyWithSubKeys(TActionRegistry* registry, const char* key, const QList<QByteArray>& subKeys,
                                     int iconSizeKind, int buttonStyle);
    QWidgetAction* AddActionWithWidgetMenu(QAction* action, int iconSizeKind, int buttonStyle, QWidget* widget);
    QAction* AddNewAction(const QIcon& icon, const QString& text, int buttonStyle, QMenu* menu = nullptr,
                          int popupMode = QToolButton::MenuButtonPopup, QToolButton** button = nullptr);
    TMenu* AddMenuButton(const QIcon& icon, const QString& title, int buttonStyle, QToolButton** button = nullptr);
    QWidgetAction* AddWidgetToMenu(QMenu* menu, const QString& title, QWidget* widget);
    QWidgetAction* AddWidget(QWidget* widget);
    QWidgetAction* AddWidgetWithCaption(const QIcon& icon, const QString& text, bool alignCaption, QWidget* widget);
    QCheckBox* AddCheckBox(const QString& text, const QIcon& icon, QWidgetAction** action = nullptr);
    QRadioButton* AddRadioButton(const QString& text, const QIcon& icon, QWidgetAction** action = nullptr);
    QCheckBox* AddCheckBoxForKey(const char* key, bool withIcon);
    QRadioButton* AddRadioButtonForKey(const char* key, bool withIcon, QWidgetAction** action = nullptr);

    // For the section and the ribbon.
    int GetStyleMetric() const;
    void ComputeWidthSteps(int height);
    /// Places the panel, or its folded button when folded, at the rectangle of the section.
    void PlaceInSection(const QRect& rect);
    void ClearWidthSteps() { widthSteps.clear(); }
    void ResetLayout();
    void RebuildVisibleActions();
    QSize TitleTextSize();
    /// The widths that a column-flow panel's content should reach; the last one is its minimum.
    virtual QVector<int> PreferredWidths() const { return {}; }

    QSize sizeHint() const override;
    void setVisible(bool visible) override;

    // Written directly by the section and by content code.
    QVector<int> widthSteps;
    int chosenWidthStep = 0;
    bool folded = false;
    bool shownInSection = true;
    bool themeAwareIcons = true;
    /// Connections that content code makes for the panel's controls; released with the panel.
    std::vector<std::function<void()>> observerReleases;

signals:
    void signalCanAutoHide();
    void signalActionTriggered(QAction* action);
    void signalHidedPopup();
    void signalChangedTitle(QString title);

public slots:
    void _ChildComboCurrentIndexChange(int index);
    void _PresetMenuAboutToShow();
    void _HidePopupPanel(QAction* action);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QIcon ThemeAware(const QIcon& icon) const;
    QStyleOptionGroupBox GroupBoxOption() const;
    int TitleWidth() const;
    bool IsPopupWindow() const;
    QWidgetAction* AddKeyButton(QAbstractButton* button, QAction* action, const char* key, bool withIcon);
    void RetintButtonIcon(QToolButton* button);

    TRibbonPanelOptionButton* m_optionButton;
    TFoldedRibbonPanelButton* m_foldedButton = nullptr;
    int m_foldedButtonWidth = 0;
    QAction* m_optionAction = nullptr;
    QString m_title;
    QIcon m_icon;
    int m_titleAlignment = -1;
    QSet<QAction*> m_visibleEntries;
    int m_layoutKind;
    QSize m_cachedTitleSize{-1, -1};
    QString m_cachedTitleText;
};

/// The style of menus that show an embedded widget: their panel is one flat colour. One instance for the process.
class TMenuWithoutIconPanelStyle : public QProxyStyle {
    Q_OBJECT

public:
    static TMenuWithoutIconPanelStyle* Instance();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    TMenuWithoutIconPanelStyle();
};
