#pragma once

#include "qtx/backstage/backstage_page.h"

#include <QCoreApplication>

class QStackedWidget;

namespace Ui {
struct Backstage_Import {
    void setupUi(QWidget* form);

    QWidget* m_menuParentWidget = nullptr;
    QWidget* m_menuPlaceHolder = nullptr;
    QStackedWidget* m_subPages = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Backstage_Import)
};
} // namespace Ui

/// The backstage page from which the user imports files: one entry per importable document kind, each showing the
/// shared file browser set to the import action and filtered to that kind; the browser hands the chosen files to the
/// main window, which imports them. "Audio CD" closes the view and starts the CD import command. "Audio File to
/// Montage" is enabled only while a montage has the focus. Created once by the backstage view. Main thread.
class TBackstageImportPage : public TBackstagePage, public Ui::Backstage_Import {
    Q_OBJECT

public:
    explicit TBackstageImportPage(QWidget* view);
    ~TBackstageImportPage() override;

    /// Page type 1 (audio file) selects "Wave", 4 (file group) "FileGroup"; other types are ignored.
    void SelectSubPage(int pageType, int subValue) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setupNavigatorMenu();
    void ShowEntry(const QByteArray& key);
    void SelectIfEnabled(const QByteArray& key);
    void NewFocusedDocument(TDocument* document);
    QByteArray CheckedKey() const;

    QAction* m_montageEntry = nullptr;
};
