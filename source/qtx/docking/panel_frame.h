#pragma once

#include <QFrame>

class QLabel;
class TAbstractTabPanel;
class TPanelFrameLayout;

/// The frame around a docked, auto-hidden or floating panel: a caption over the panel's widget. The frame does not
/// own the panel beyond Qt parenthood; LetGoOfPanel leaves the widget alive. Main thread.
class TPanelFrame : public QFrame {
    Q_OBJECT

public:
    TPanelFrame(QWidget* parent, TAbstractTabPanel* panel);
    ~TPanelFrame() override;

    TAbstractTabPanel* Panel() const { return m_panel; }
    TPanelFrameLayout* FrameLayout() const { return m_layout; }
    bool IsFloating() const { return isWindow(); }
    /// False: docked, as a child of its parent.
    void SetFloating(bool floating);
    /// Shows or hides the frame by sliding it; until a slide runs, at once.
    void ProgressiveShow();
    void ProgressiveHide();
    bool IsProgressiveShowRunning() const { return false; }
    bool IsProgressiveHideRunning() const { return false; }
    /// The panel's widget leaves the frame and stays alive.
    void LetGoOfPanel();
    /// Takes the caption and icon from the panel again.
    void RefreshTitle();

signals:
    void signalEndProgressiveShow(QWidget* frame);
    void signalEndProgressiveHide(QWidget* frame);

private:
    TAbstractTabPanel* m_panel;
    TPanelFrameLayout* m_layout;
    QLabel* m_title;
};

/// Makes the frames of panels; one of the dock factories.
class TPanelFrameFactory {
public:
    virtual ~TPanelFrameFactory() = default;
    /// The caller resizes, places and shows the frame.
    virtual TPanelFrame* CreatePanelFrame(QWidget* parent, TAbstractTabPanel* panel);
};

/// The first panel frame among the widget and its ancestors, or null.
TPanelFrame* PanelFrameOf(const QWidget* widget);
