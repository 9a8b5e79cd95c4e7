#pragma once

#include "base/events/event_publisher.h"

#include <QBasicTimer>
#include <QVariant>
#include <QWidget>

class QAction;
class TDocument;
class TRibbon;
class TRibbonPanel;
class TRibbonTab;

/// What a section passes on of an event that it observed; valid only while signalGenericEvent is emitted.
struct TGenericEvent {
    TDocument* document = nullptr; ///< The publisher when it is a document.
    int code = 0;
    void* data = nullptr;
    double value = 0;
    qint64 integer = 0;
    QVariant variant;
    TEventPublisher* publisher = nullptr;
    int extra = 0;
};

/// The content of one ribbon tab: a row of panels across the ribbon's section area. It fits its panels into its
/// width by stepping them down to narrower arrangements and finally folding them into single buttons. While the
/// ribbon is folded the section is a popup below the tab row. Ribbon contents subscribe it to publishers and hear
/// their events through signalGenericEvent. Owned by the ribbon. Main thread.
class TRibbonSection : public QWidget, public TEventObserver {
    Q_OBJECT

public:
    TRibbonSection(QWidget* ribbon, const QByteArray& key, const QString& title);
    ~TRibbonSection() override;

    const QByteArray& Key() const { return m_key; }
    TRibbon* Ribbon() const { return m_ribbon; }
    TRibbonTab* Tab() const { return m_tab; }
    const QString& Title() const { return m_title; }
    const QList<TRibbonPanel*>& Panels() const { return m_panels; }
    /// The section owns the panel from now on. An index past the end appends.
    void AddPanel(int index, TRibbonPanel* panel);
    void AttachTab(TRibbonTab* tab);
    void LayoutPanels(bool full);
    void OnPopupClosed();
    void SetContextColor(int color) { m_contextColor = color; }
    int ContextColor() const { return m_contextColor; }
    const QString& ContextTitle() const { return m_contextTitle; }
    bool IsPopup() const { return popup; }

    /// Subclasses refresh their controls here.
    virtual void UpdateContents() {}
    void onObservedEvent(const TObservedEvent& event) override;
    /// True: the panels are reset at every resize.
    virtual bool NeedsFullLayoutOnResize() { return false; }

    QSize sizeHint() const override { return m_sizeHint; }

    bool notifyWhenShown = false;
    bool refitNeeded = false;

    // Written by the ribbon while it switches sections and folds.
    int visibilityLock = 0;
    bool popup = false;
    bool inSwitch = false;
    bool openedByUser = false;

signals:
    void signalChangedTitle(QString title);
    void signalActivated();
    void signalDeactivated();
    void signalGenericEvent(TGenericEvent* event);

public slots:
    /// Offers (true) or withdraws (false) the section.
    void setVisible(bool visible) override;
    void SetTitle(const QString& title);
    void SetContextTitle(const QString& title);
    void _ResetLayoutFully();
    void _AutoHide();
    void _ActionTriggered(QAction* action);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CopyContextToTab();
    bool IsShown() const;
    void RelayoutRibbon();

    TRibbon* m_ribbon;
    QByteArray m_key;
    int m_minimumTotalWidth = -1;
    int m_fittedWidth = -1;
    QList<TRibbonPanel*> m_panels;
    QList<QAction*> m_panelActions;
    TRibbonTab* m_tab = nullptr;
    QBasicTimer m_openTimer;
    QString m_title;
    QString m_contextTitle;
    int m_contextColor = 0;
    QSize m_sizeHint{-1, -1};
    bool m_justOpened = false;

    friend class TRibbon;
};
