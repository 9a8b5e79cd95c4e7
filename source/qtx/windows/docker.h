#pragma once

#include "qtx/docking/dock_layout.h"
#include "qtx/docking/dock_model.h"
#include "qtx/windows/window_manager.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>

class QWidget;
class TDockStickerWidget;
class TDockSpace;
class TFadeDriver;
class TFakePanelCaptionBar;
class TPixmapWidget;
class TShadowWidget;

/// The picture that follows the mouse while a panel is dragged.
struct TFakePanelData {
    QPixmap image;
    /// Where the caption bar's top-left lies relative to the cursor.
    QPoint offset;
    /// Global; where the drag began.
    QPoint startPosition;
    /// Hidden for the duration; may be null.
    QPointer<QWidget> hiddenWidget;
    /// Releasing near the start cancels instead of floating.
    bool cancelNearStart = false;
};

/// Lets the user choose where a tab panel or a whole tab group goes: shows stickers over the dock spaces that may
/// receive it, follows the mouse, previews the area of a hovered sticker, dims the other windows, and reports the
/// choice as one location through signalWantTerminate. Apart from taking a dragged tab out of its group for the
/// duration it never changes a dock tree; the window manager, its parent, does the docking. Main thread.
class TDocker : public QObject {
    Q_OBJECT

public:
    TDocker(QObject* parent, TDockSpace* sourceDockSpace, TAbstractDockable* dockable, EDockingMode mode,
            EPickMode pick, const TFakePanelData* fakePanel);
    ~TDocker() override;

    void Start(const QList<TDockSpace*>& candidates);
    /// Ends the interaction and restores what it changed; idempotent.
    void Terminate();

    TAbstractDockable* Dockable() const { return m_dockable; }
    TDockSpace* SourceDockSpace() const { return m_sourceDockSpace; }
    const TDockAreaLayout& SourceSnapshot() const { return m_snapshot; }
    EPickMode PickMode() const { return m_pickMode; }
    const QList<TDockStickerWidget*>& StickerWidgets() const { return m_stickerWidgets; }
    TAbstractDockArea* TargetArea() const { return m_targetArea; }
    bool IsTerminated() const { return m_terminated; }

    void ReconfigureStickerWidgets(TAbstractDockArea* area);
    void AddDockSpaceStickers(TDockSpace* space, TAbstractDockArea* target, QList<TDockStickerWidget*>& out);
    void AddAutoHideStickers(TDockSpace* space, QList<TDockStickerWidget*>& out, bool highlighted);
    void AddStickerWidget(const QRect& target, const TDockLocation& location, QList<TDockStickerWidget*>& out,
                          TDockSpace* space, TAbstractDockArea* area, bool highlighted);

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void signalWantTerminate(const TDockLocation& location);

public slots:
    void _FadeInTaskDestroyed(QObject* task);
    void _FadeOutTaskDestroyed(QObject* task);
    void _EnterDockSticker(TDockStickerWidget* widget, int iSticker);
    void _LeaveDockSticker();
    void _FlashStickers(qreal value);
    void _EndFlashing();
    void _cancel();
    void _MakePanelFloating();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct TFadeTask {
        TFadeDriver* driver;
        QPointer<QWidget> widget;
    };

    void UpdateTarget(const QPoint& position, bool force);
    QWidget* WidgetUnderCursor(const QPoint& position) const;
    void UpdateDragFeedback(const QPoint& position);
    void FadeOutStickerWidgets(bool immediately);
    void RestoreAndTerminate();
    void StopFadeIn(QWidget* widget);
    void StopCoveringFadeOuts(QWidget* widget);
    void FadeStickerTo(TDockStickerWidget* widget, double opacity);
    bool IsCovered(TDockStickerWidget* widget, TDockSpace* space, TAbstractDockArea* area) const;
    void ConnectSticker(TDockStickerWidget* widget);
    void PushOverrideCursor(const QCursor& cursor);
    void PopOverrideCursor();
    void PostSlot(QObject* target, const char* slot);

    TAbstractDockable* m_dockable;
    TDockSpace* m_sourceDockSpace;
    TDockAreaLayout m_snapshot;
    QList<TDockSpace*> m_candidates;
    QList<TDockSpace*> m_visibleCandidates;
    TShadowWidget* m_preview = nullptr;
    QPointer<QWidget> m_hoveredWidget;
    TAbstractDockArea* m_targetArea = nullptr;
    QList<TDockStickerWidget*> m_stickerWidgets;
    /// The sticker widgets of the previous reconfiguration, while a new one runs.
    QList<TDockStickerWidget*> m_oldStickerWidgets;
    QList<QPointer<QWidget>> m_fadedWindows;
    QHash<QWidget*, qreal> m_savedOpacities;
    EPickMode m_pickMode;
    QList<TFadeTask> m_fadeInTasks;
    QList<TFadeTask> m_fadeOutTasks;
    QPixmap m_image;
    QPoint m_imageOffset;
    QPoint m_startPosition;
    QPointer<QWidget> m_hiddenWidget;
    bool m_cancelNearStart = false;
    TFakePanelCaptionBar* m_plainCaptionBar = nullptr;
    TFakePanelCaptionBar* m_imageCaptionBar = nullptr;
    TPixmapWidget* m_imageWidget = nullptr;
    int m_overrideCursorCount = 0;
    int m_pollTimer = 0;
    int m_takenTabIndex = -1;
    TAbstractTabGroup* m_takenFromGroup = nullptr;
    int m_reconfigurationDepth = 0;
    int m_pointingCursor = 0;
    bool m_terminated = false;
    EDockingMode m_dockingMode;
};
