#pragma once

#include "qtx/backstage/backstage_page.h"
#include "qtx/documents/doc_types.h"

#include <QCoreApplication>
#include <QSet>
#include <QUuid>

class QAction;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
struct Backstage_SaveAll {
    void setupUi(QWidget* form);

    QGroupBox* groupBox = nullptr;
    QCheckBox* m_currentProjectOnly = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_wavesOnly = nullptr;
    QRadioButton* m_montagesOnly = nullptr;
    QRadioButton* m_othersOnly = nullptr;
    QTreeWidget* m_files = nullptr;
    QToolButton* m_save = nullptr;

    Q_DECLARE_TR_FUNCTIONS(Backstage_SaveAll)
};
} // namespace Ui

/// The backstage page that lists the open documents with unsaved changes, by file group, lets the user check the
/// ones to save and saves them, optionally closing them afterwards. Its entry is enabled while any open document is
/// modified. Created once by the backstage view. Main thread.
class TBackstageSaveAllPage : public TBackstagePage, public Ui::Backstage_SaveAll {
    Q_OBJECT

public:
    explicit TBackstageSaveAllPage(QWidget* view);
    ~TBackstageSaveAllPage() override;

    bool IsEnabledFor(TDocument* document) override;
    /// Shows the modified documents of one file group.
    // TODO(qtx): the entry "Save Modified Files" of the edit area's file-group menu, which opens the page here.
    void showFileGroup(const QUuid& fileGroup);
    /// The file items of the checked documents.
    QSet<QUuid> CheckedIds() const;

public slots:
    void _DocumentUpdatedChangeStatus(const TDocSessionId& id);
    void _UpdatedTabSelection(const QSet<QUuid>& ids);
    void _EnableButtons();
    void _EnableButtonsEx();
    void _ActivateSubPage(QAction* action);
    void _CurrentProject(bool state);
    void _MontagesOnly(bool on);
    void _WavesOnly(bool on);
    void _ShowAll(bool on);
    void _OtherFiles(bool on);
    void _SelectAll();
    void _SelectNone();
    void _Save(bool closeAfterSaving = false);
    void _SaveAndClose();

protected:
    void showEvent(QShowEvent* event) override;
    void _bp_userHasPressedReturn() override;

private:
    void reload();
    void fillList(const QSet<QUuid>& ids, bool adoptKind);
    void refilter() { fillList({}, false); }
    void SetAllChecks(bool checked);

    QAction* m_saveAction = nullptr;
    QAction* m_saveAndCloseAction = nullptr;
    QSet<QUuid> m_rememberedChecks;
};
