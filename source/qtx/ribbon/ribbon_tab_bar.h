#pragma once

#include <QIcon>
#include <QList>
#include <QRect>
#include <QWidget>

class QAction;
class TRibbonTab;
class TRibbonTabBar;

/// The header that the style draws in the ribbon's title strip above a run of contextual tabs of one context title.
/// Owned by the ribbon, rebuilt by every layout.
struct TContextHeader {
    virtual ~TContextHeader();

    TRibbonTab* firstTab = nullptr;
    TRibbonTab* lastTab = nullptr;
    int color = 0;
    QString title;
    QRect rect; ///< In the ribbon's coordinates.
};

/// One tab of the ribbon, standing for one section. Its text is always upper case. A child of the tab bar.
class TRibbonTab : public QWidget {
    Q_OBJECT

public:
    TRibbonTab(TRibbonTabBar* bar, const QIcon& icon, int kind);

    void SetText(const QString& text);
    const QString& Text() const { return m_text; }
    const QIcon& Icon() const { return m_icon; }
    /// 1: the tab draws no label.
    int Kind() const { return m_kind; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    void SetMargin(int margin);
    /// The size for an available width; -1 is unlimited.
    QSize ComputeSize(int availableWidth) const;
    void InvalidateSize();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString contextTitle;
    int contextColor = 0; ///< 0: not contextual.
    TContextHeader* contextHeader = nullptr;
    bool popupOpen = false; ///< Set by its section while its popup is open.

signals:
    void signalPressedTab(QWidget* tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FillCaches() const;

    int m_margin = 0;
    QString m_text;
    QIcon m_icon;
    TRibbonTabBar* m_bar;
    int m_kind;
    mutable bool m_cacheValid = false;
    mutable QSize m_sizeHint{-1, -1};
    mutable QSize m_minimumSizeHint{-1, -1};
    mutable QSizePolicy m_cachedPolicy;
    bool m_hasText = false;
    bool m_selected = false;
};

/// The tab row of the ribbon: one tab per section, laid out from the left and shrunk evenly when the row is narrow,
/// and action buttons at its right end. A child of the ribbon. Main thread.
class TRibbonTabBar : public QWidget {
    Q_OBJECT

public:
    explicit TRibbonTabBar(QWidget* ribbon);

    int InsertTab(int index, const QIcon& icon, const QString& text, int kind);
    void SetCurrentIndex(int index, bool force);
    int CurrentIndex() const { return m_currentIndex; }
    QAction* AddActionButton(QAction* action, int toolButtonStyle);
    void RefreshTabs();
    void LayoutTabs();
    const QList<TRibbonTab*>& Tabs() const { return m_tabs; }
    const QList<QWidget*>& ActionButtons() const { return m_actionButtons; }
    TRibbonTab* Tab(int index) const { return m_tabs.value(index); }

    QSize sizeHint() const override;

signals:
    void signalCurrentChanged(int index);

public slots:
    void _SwitchToPrevNextTab(bool next);
    void _ActivateTab(QWidget* tab);

protected:
    bool event(QEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool IsRibbonFolded() const;

    QList<TRibbonTab*> m_tabs;
    QList<QWidget*> m_actionButtons;
    int m_currentIndex = -1;
    int m_spacing = 1;
};
