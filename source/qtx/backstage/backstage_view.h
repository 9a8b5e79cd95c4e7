#pragma once

#include "base/streams/window_state_record.h"
#include "qtx/backstage/navigator_menu.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QScrollArea;
class QToolButton;
class TBackstagePage;
class TDocument;
class TTaggedInputStream;
class TTaggedOutputStream;
class TThumbnailButton;

/// The full-window file view: a navigator column of page buttons on the left, the current page on the right, a
/// header that names the current file and a row of title buttons at the top right. It covers the work area in one
/// of three docked sizes or floats as a tool window of its own. It holds the pages, switches between them and keeps
/// them informed of the current document. The application derives its own view, which creates the pages and knows
/// the document kinds. Lives as long as the main window. Main thread.
class TBackstageView : public QWidget {
    Q_OBJECT

public:
    enum EPlacement : int { kFloating = 0, kDockedInset = 1, kDockedFull = 2, kDockedExtended = 3 };

    /// `dockHost` is the parent; `anchor` is the widget above the work area whose height the inset mode leaves free.
    TBackstageView(QWidget* dockHost, QWidget* extendHost, QWidget* anchor);
    ~TBackstageView() override;

    /// The key of a document kind; empty for this base.
    virtual QByteArray GetDocKindKey(int kind);
    /// The document kind of a factory's kind flags; 0 for this base.
    virtual int GetDocKindOfFactory(unsigned kindFlags);
    virtual bool WantsThumbnail();
    /// The document of the application's active view; null without one.
    virtual TDocument* GetCurrentDocument();
    virtual void WriteState(TTaggedOutputStream& stream, const char* node, int flags);
    virtual bool ReadState(TTaggedInputStream& stream, const char* node, int flags);

    QAction* addPage(TBackstagePage* page, const TGroupSpec& spec);
    void SetCurrentPage(TBackstagePage* page, bool restoreSubPage);
    TBackstagePage* CurrentPage() const;
    const QList<TBackstagePage*>& Pages() const { return m_pages; }
    /// Hides a docked view and tells every page that the backstage closed.
    Q_INVOKABLE void Close();
    void UpdatePageDocument(TDocument* document);
    /// Called when the active document changes.
    void CurrentDocumentChanged(TDocument* document);
    void UpdateBackstageLayout();
    int HeaderHeight();
    QString BuildCurrentFileText(TDocument* document);
    void SetPlacement(int mode, bool force);
    int Placement() const { return m_placement; }
    int ReturnMode() const { return m_returnMode; }
    void SetReturnMode(int mode) { m_returnMode = mode; }
    bool WasVisibleWhenSaved() const { return m_wasVisible; }
    void SetWasVisibleWhenSaved(bool visible) { m_wasVisible = visible; }
    /// Whether the view is shown over the main window's work area rather than in a window of its own.
    bool IsShownDocked() const;
    void ShowHelp();
    TWindowStateRecord SaveBackstageState();
    void RestoreBackstageState(const TWindowStateRecord& record);

    TNavigatorMenu& Navigator() { return m_navigator; }
    int NavigatorWidth() const { return m_navigatorWidth; }
    TThumbnailButton* ThumbnailButton() const { return m_thumbnail; }

public slots:
    void _Toggle();
    void _show();
    void _Hide();
    void _Expand();
    void _ToggleFloat();

protected slots:
    void _RefreshThumbnail();
    void _SetupThumbnail();

private slots:
    void _EnsureEnabledPage();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateTitleButtons();
    QToolButton* AddTitleButton(const char* icon, const QString& toolTip, const QString& whatsThis);
    void RefreshThumbnail();
    QRect DockedGeometry(int mode) const;
    int AnchorOffset() const;
    void PlaceFloating();
    void PlacePageArea();
    bool CurrentPageEnabled();
    void EnterBackstageGroup();
    void LeaveBackstageGroup();
    void BringToFront();

    QScrollArea* m_pageArea = nullptr;
    TThumbnailButton* m_thumbnail = nullptr;
    TNavigatorMenu m_navigator;
    QToolButton* m_whatsThisButton = nullptr;
    QToolButton* m_helpButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QToolButton* m_extendButton = nullptr;
    QToolButton* m_floatButton = nullptr;
    QByteArray m_floatingGeometry;
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_dockHost;
    QPointer<QWidget> m_extendHost;
    QPointer<TBackstagePage> m_currentPage;
    int m_navigatorWidth = 100;
    QList<TBackstagePage*> m_pages;
    QHash<QAction*, TBackstagePage*> m_entries;
    int m_placement = kDockedInset;
    int m_returnMode = kDockedInset;
    TWindowStateRecord m_lastRestored;
    QString m_headerText;
    QString m_headerKey;
    bool m_wasVisible = false;
};
