#pragma once

#include "qtx/docking/panel_frame.h"

#include <QAbstractButton>
#include <QPoint>

class QGridLayout;
class QSpacerItem;

/// The small flat button of a panel frame's caption: system menu, fold or close.
class TTitleBarButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TTitleBarButton(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The caption of a panel frame: the panel's title and the frame's buttons. A right press opens the frame's dock
/// menu, a double click folds the frame, and holding the mouse still on it for half a second switches from moving
/// the frame to choosing a dock location. A child of its frame. Main thread.
class TPanelFrameTitleBar : public QWidget {
    Q_OBJECT

public:
    explicit TPanelFrameTitleBar(TPanelFrame* frame);
    ~TPanelFrameTitleBar() override;

    void updateButtonVisibility();
    void setFoldButtonAllowed(bool allowed) { m_foldButtonAllowed = allowed; }
    void updateIcons();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected slots:
    void _ToggleFoldState();
    void _SyncAutoFoldState() {}
    void _SyncAutoFoldStateEx(bool topLevel);
    void _Folded(bool folded);

private slots:
    void _FeaturesChanged(TPanelFrame::EFeatures features);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void StartDockingDrag();

    TPanelFrame* m_frame;
    QGridLayout* m_grid;
    QSpacerItem* m_spacer = nullptr;
    TTitleBarButton* m_foldButton = nullptr;
    TTitleBarButton* m_menuButton = nullptr;
    TTitleBarButton* m_closeButton = nullptr;
    int m_holdTimer = 0;
    qint64 m_lastMoveTime = 0;
    QPoint m_lastCursorPos;
    bool m_rememberedCaptionFold = false;
    bool m_captionFolded = false;
    bool m_foldButtonAllowed = true;
};
