#pragma once

#include "qtx/backstage/backstage_view.h"
#include "qtx/documents/doc_types.h"

#include <QByteArray>
#include <QPointer>

class TBackstagePage;
class TDocument;

/// The program's backstage view: it creates the file pages in their navigator groups, maps page types to document
/// kinds and opens on a page through ShowBackstage. While an explicit document is set it describes that document in
/// place of the active one. The ribbon control creates the one instance; it lives as long as the main window.
/// Main thread.
class TSonarixBackstageView : public TBackstageView {
    Q_OBJECT

public:
    /// The page numbers of ShowBackstage.
    enum EPage : int {
        kPageNew = 0,
        kPageOpen = 1,
        kPageImport = 2,
        kPageSaveAs = 3,
        kPageSaveAll = 4,
        kPageExport = 5,
        kPageTools = 6,
        kPageInfo = 7,
        kPageOptions = 8,
        kPagePodcast = 9,
        kPageCount = 10,
    };

    TSonarixBackstageView(QWidget* parent, QWidget* host, QWidget* ribbon);
    ~TSonarixBackstageView() override;

    /// The page type's navigator key: 1 "Wave", 2 "AudioMontage" ... 10 "Render"; empty for others.
    QByteArray GetDocKindKey(int pageType) override;
    /// The page type of a single kind flag; 0 for anything else.
    int GetDocKindOfFactory(unsigned kindFlags) override;
    bool WantsThumbnail() override;
    TDocument* GetCurrentDocument() override;
    void WriteState(TTaggedOutputStream& stream, const char* node, int flags) override;
    bool ReadState(TTaggedInputStream& stream, const char* node, int flags) override;

    /// Opens the view on a page and has the page select its entry for the page type; `subValue` reaches only the
    /// Options page. Returns at once.
    Q_INVOKABLE void ShowBackstage(int page, int pageType, int subValue = 0);
    /// Makes the view describe the given document instead of the active one while `use` is 1.
    Q_INVOKABLE void SetExplicitDocument(QObject* document, int use);
    /// The page of a number; null for a page that the program does not have.
    TBackstagePage* Page(int number) const;

    /// The layout of the shared backstage file browser as last read from the view's state.
    static QByteArray& BackstageFileBrowserState();

public slots:
    void _EnableSaveAllAction(const TDocSessionId& changedDocSessionId);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void _RefreshWaveThumbnail();
    void _RefreshMontageThumbnail();

private:
    void CreatePages();
    void RefreshThumbnailOf(const char* viewClass);

    TBackstagePage* m_pages[kPageCount] = {};
    QAction* m_infoEntry = nullptr;
    QAction* m_saveAsEntry = nullptr;
    QAction* m_saveAllEntry = nullptr;
    QAction* m_exportEntry = nullptr;
    QPointer<QObject> m_explicitDocument;
    int m_useExplicitDocument = 0;
};

/// The page type named by the object's dynamic property "_cm_BackstageSubPage"; 0 when there is none.
int BackstagePageTypeOf(QObject* object);
