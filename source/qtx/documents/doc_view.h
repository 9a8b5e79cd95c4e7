#pragma once

#include "base/core/ref_counted.h"
#include "qtx/docking/dock_model.h"
#include "qtx/documents/client_of_documents_proxy.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QStatusBar;
class TActionRegistry;
class TAbstractViewMemento;
class TDocument;
class TShadowWidget;

class TDocView;

/// A view's registration as a client of its document.
class TView_ClientOfDocumentsProxy : public TClientOfDocumentsProxy {
public:
    explicit TView_ClientOfDocumentsProxy(TDocView* view) : m_view(view) {}
    ~TView_ClientOfDocumentsProxy() override;

    TDocView* GetView() const { return m_view; }

private:
    TDocView* m_view;
};

/// The base of every document window. It shows one document, holds a counted reference to it and is registered as
/// its client, gives the tab its title, tooltip, icon and marker, covers itself with a notice while the document's
/// file is missing, and owns floating widgets that belong to it. The workspace closes it through CloseView, which
/// deletes it. It is a tab panel, so that the docking system can put it into a tab group. Main thread.
class TDocView : public QWidget, public TAbstractTabPanel {
    Q_OBJECT

public:
    /// The panel flags of every document view.
    static constexpr int kPanelFeatures = 83;

    /// The document must not be null.
    TDocView(QWidget* parent, TDocument* document);
    ~TDocView() override;

    // The tab panel

    QString Caption(int which) const override;
    QString ToolTip() const override;
    QIcon Icon() const override;
    int ContentKind() const override { return 0; }
    int DockState() const override { return 1; }
    int GetTabState() const override;

    TDocument* GetDocument() const { return m_document.get(); }
    TView_ClientOfDocumentsProxy& GetClientProxy() { return m_clientProxy; }
    /// The floating widget belongs to the view under the key; an earlier widget of the key is let go, not deleted.
    void AttachWidget(qint64 key, QWidget* widget);
    QWidget* GetMissingFileCover() const;
    QLabel* GetMissingFileLabel() const { return m_missingFileLabel; }

    /// Closes the view and deletes it; the document goes when this was its last reference.
    /// The state of the window for the document's memento; none by default.
    virtual std::unique_ptr<TAbstractViewMemento> CreateMemento() { return {}; }
    virtual void CloseView();
    virtual QString GetTabTitle();
    virtual QString GetTabToolTip();
    virtual QIcon GetTabIcon();
    virtual void* ExtensionHookPointer();
    virtual bool ExtensionHookFlag();
    /// 3 when the document is modified and the mark is wanted, else 0.
    virtual int GetTabMarker(bool noModifiedMark);
    /// Writes the view-settings companion file of the document.
    virtual void SaveCompanionFile();
    virtual void SetViewEnabled(bool enabled);
    virtual QStatusBar* GetStatusBar();
    virtual std::shared_ptr<void> ExtensionHookValue();
    virtual void RevealInTabGroup(bool keepProjectSelection);
    virtual int UpdateTaskProgress(void* task, quint32 flags);
    virtual QPixmap GrabThumbnail();
    virtual void ExtensionHookAction();
    virtual void OnScaleFactor(double factor);
    virtual void OnActivated(bool active);
    virtual bool HandleViewNotification(int code, void* arguments);
    /// Called first by CloseView.
    virtual void PrepareClose();
    /// The view operation that MarkActivity of the document calls when its activities start or end.
    virtual void OnActivityChanged(bool end, int argument);
    /// The answer of the view to TDocument::QueryViewState.
    virtual int QueryViewState(int argument, int flags);
    /// Brings the view forward in its tab group and activates it.
    virtual void ActivateView(bool flag);
    /// Refreshes the tab's title and the window title.
    virtual void RefreshTitle();

public slots:
    virtual void _SetFocusOnDefaultChildWidget();
    virtual void _ActUndo(const TActionRegistry* registry);
    virtual void _ActRedo(const TActionRegistry* registry);
    void _ActUndo2(const TActionRegistry* registry) { _ActUndo(registry); }
    void _ActRedo2(const TActionRegistry* registry) { _ActRedo(registry); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QPointer<QWidget> m_defaultFocusWidget;

private:
    struct TAttachedWidget {
        qint64 key;
        QPointer<QWidget> widget;
    };

    void BuildMissingFileCover();

    TRef<TDocument> m_document;
    TShadowWidget* m_missingFileCover = nullptr;
    QLabel* m_missingFileLabel = nullptr;
    std::vector<TAttachedWidget> m_attachedWidgets;
    TView_ClientOfDocumentsProxy m_clientProxy;
};
