#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QPropertyAnimation;
class QSizeGrip;
class TAbstractTabPanel;
class TPanelFrameLayout;
class TWidgetMover;

/// What a frame remembers of its panel across runs: geometry, size and the two options of a floating frame.
struct TPanelFrameGlobalMemento {
    QByteArray geometry;
    QSize size{-1, -1};
    bool autoTransparent = false;
    bool autoHideCaptionBar = false;
};

/// The frame that carries one dockable panel in a frame of its own: docked as the slide-out of an auto-hidden panel,
/// or floating as a tool window. It owns a caption above the panel's widget and adds floating and docking, moving by
/// the caption, folding to the caption, an auto-hidden caption and auto-transparency for floating frames, and the
/// progressive show and hide at the edge of its dock site. A fake frame is the caption bar of a placeholder: no
/// resize handler, size grip, caption drag or painting. The frame does not own the panel beyond Qt parenthood.
/// Main thread.
class TPanelFrame : public QWidget {
    Q_OBJECT

public:
    enum EFeature : int {
        kClosable = 0x01,
        kMovable = 0x02,
        kFloatable = 0x04,
        kDoubleClickFloats = 0x08,
        kFoldable = 0x10,
        kVerticalButtons = 0x20,
    };
    using EFeatures = int;

    TPanelFrame(QWidget* parent, TAbstractTabPanel* panel, bool fake = false);
    ~TPanelFrame() override;

    /// The tool-window transparency in percent ("ToolWindowTransp3", default 10).
    static int& TransparencyPercent();
    /// The opacity of a transparent floating frame while the mouse is away.
    static double TargetOpacity();
    /// The remembered state of a panel, by content key; the defaults when there is none.
    static TPanelFrameGlobalMemento GlobalMementoOf(const QByteArray& contentKey);
    static void SetGlobalMementoOf(const QByteArray& contentKey, const TPanelFrameGlobalMemento& memento);

    /// The panel must not be null: its widget becomes the content and its caption the window title.
    void setPanel(TAbstractTabPanel* panel);
    TAbstractTabPanel* panel() const { return m_panel; }
    bool isFake() const { return m_fake; }
    EFeatures features() const { return m_features; }
    QAction* toggleViewAction() const { return m_toggleViewAction; }
    QWidget* titleBarWidget() const { return m_titleBar; }
    void setTitleBarWidget(QWidget* bar);
    TPanelFrameLayout* frameLayout() const { return m_layout; }
    QSizeGrip* sizeGrip() const { return m_sizeGrip; }

    bool isFloating() const { return isWindow(); }
    void setFloating(bool floating);
    /// Sets the window flags of the placement; a null rectangle keeps the geometry.
    void setWindowState(bool floating, bool unplug, const QRect& rect);
    void updateButtons();

    bool isFolded() const { return m_folded; }
    QSize unfoldedSize() const { return m_unfoldedSize; }
    void setUnfoldedSize(const QSize& size) { m_unfoldedSize = size; }
    void setAutoHideCaptionBar(bool on);
    bool isAutoHideCaptionBar() const { return m_autoHideCaptionBar; }
    void toggleAutoTransparency();
    bool isAutoTransparent() const { return m_autoTransparent; }

    /// Slides the frame in from, or out to, the edge of its dock site that holds the panel.
    void showProgressive(bool show);
    bool IsProgressiveShowRunning() const { return m_sliding && m_slidingIn; }
    bool IsProgressiveHideRunning() const { return m_sliding && !m_slidingIn; }

    void setRestoreSizeOnShow() { m_restoreSizeOnShow = true; }
    void setRestoreGeometryOnShow() { m_restoreGeometryOnShow = true; }
    void restoreSize();
    void saveGlobalMemento();
    TPanelFrameGlobalMemento globalMemento() const;
    /// The panel's widget leaves the frame and stays alive.
    void LetGoOfPanel();
    /// Stops moving the frame by its caption, as when a docking drag takes over.
    void EndCaptionDrag() { EndDrag(); }

    /// Called with the move delta whenever the frame moves while floating.
    std::function<void(const QPoint&)> m_floatingMoveCallback;

signals:
    void signalFeaturesChanged(TPanelFrame::EFeatures features);
    void signalTopLevelChanged(bool topLevel);
    void signalEndProgressiveShow(QWidget* frame);
    void signalEndProgressiveHide(QWidget* frame);
    void signalFolded(bool folded);
    void signalVisibleAndFloating(TPanelFrame* frame);
    void signalClosedWhileFloating(TPanelFrame* frame);

public slots:
    void _Fold();
    void _UpdateTransparency();
    void _UpdateCaptionVisibility();
    void _ExecSystemMenu();

private slots:
    void _UpdateAutoHideCaptionBar() {}
    void _ToggleView(bool visible);
    void _ToggleTopLevel() { setFloating(!isFloating()); }

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TDragState {
        QPoint pressPos;
        bool dragging = false;
    };

    void EndDrag();
    void PlaceSizeGrip();
    void FadeTo(double opacity, int durationMs);
    QByteArray PanelKey() const;

    std::unique_ptr<TWidgetMover> m_mover;
    QSize m_unfoldedSize{-1, -1};
    QSizeGrip* m_sizeGrip = nullptr;
    TAbstractTabPanel* m_panel = nullptr;
    QPointer<QPropertyAnimation> m_fade;
    TPanelFrameLayout* m_layout;
    QWidget* m_titleBar = nullptr;
    QAction* m_toggleViewAction;
    std::unique_ptr<TDragState> m_drag;
    QString m_title;
    EFeatures m_features = kClosable | kMovable | kFloatable | kFoldable;
    bool m_folded = false;
    bool m_fake;
    bool m_restoreSizeOnShow = false;
    bool m_restoreGeometryOnShow = false;
    bool m_menuShowing = false;
    bool m_autoTransparent = false;
    bool m_autoHideCaptionBar = false;
    bool m_sliding = false;
    bool m_slidingIn = false;
};

Q_DECLARE_METATYPE(TPanelFrame*)

/// Makes the frames of panels, each with its caption; one of the dock factories.
class TPanelFrameFactory {
public:
    virtual ~TPanelFrameFactory() = default;
    /// A frame without parent floats; otherwise the caller places and shows it.
    virtual TPanelFrame* CreatePanelFrame(QWidget* parent, TAbstractTabPanel* panel);
};

/// The first panel frame among the widget and its ancestors, or null.
TPanelFrame* PanelFrameOf(const QWidget* widget);
/// The masks that round the corners of a floating frame and of its caption.
void SetPanelFrameMask(QWidget* frame);
void SetPanelFrameTitleBarMask(QWidget* bar);
