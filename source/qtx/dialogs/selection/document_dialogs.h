#pragma once

#include "base/core/ref_counted.h"
#include "qtx/dialogs/dialog.h"

#include <QVector>

class QDialogButtonBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TDocFactory;
class TDocument;

namespace Ui {
struct DocListDialog {
    void setupUi(QWidget* form);

    QTableWidget* m_list = nullptr;
    QPushButton* m_browse = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(DocListDialog)
};

struct DocSelectionDialog {
    void setupUi(QWidget* form);

    QTableWidget* m_list = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(DocSelectionDialog)
};
} // namespace Ui

/// Lets the user choose one open document of a kind, or open another one with Browse.
class TDocumentSelectionDialog : public TDialog, public Ui::DocListDialog {
    Q_OBJECT

public:
    TDocumentSelectionDialog(QWidget* parent, TDocFactory* kind, TDocument* current, bool allowBrowse, bool openFlag);
    ~TDocumentSelectionDialog() override;

    const TRef<TDocument>& GetChosenDocument() const { return m_chosen; }

public slots:
    void _Browse();
    void _SelectionChange();

protected:
    void OnAccepted() override;

private:
    bool m_allowBrowse;
    bool m_openFlag;
    TDocFactory* m_kind;
    TRef<TDocument> m_chosen;
};

/// A counted reference to the chosen document, null when the user cancelled. `kind` null lists all kinds.
TRef<TDocument> SelectOpenDocument(QWidget* parent, TDocFactory* kind, TDocument* current, bool allowBrowse,
                                   bool openFlag);

/// How TDocSelectionDialog chooses: by the selection, or by ticking the documents.
enum EDocSelectionMode : int { kDocSelectBySelection = 0, kDocSelectByTicks = 1 };

/// Lets the user choose several documents out of a list.
class TDocSelectionDialog : public TDialog, public Ui::DocSelectionDialog {
    Q_OBJECT

public:
    TDocSelectionDialog(QWidget* parent, const QVector<TDocument*>& documents, int mode);
    ~TDocSelectionDialog() override;

    /// In row order, each with a counted reference for the caller.
    QVector<TRef<TDocument>> GetChosenDocuments() const;

public slots:
    void _EnableOkButton();
    void _ItemClicked(QTableWidgetItem* item);
    void _ItemChanged(QTableWidgetItem* item);
    void _ResetClickFlag();

private:
    void SyncSelectionWithTicks();

    int m_mode;
    bool m_clickGuard = false;
};

/// The chosen documents in row order; empty when the user cancelled.
QVector<TRef<TDocument>> SelectDocuments(QWidget* parent, const QVector<TDocument*>& documents, int mode);
