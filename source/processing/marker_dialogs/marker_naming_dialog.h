#pragma once

#include "qtx/dialogs/dialog.h"

#include <QMap>
#include <QString>

#include <utility>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class TAudioObject;
class TLineEdit;

namespace Ui {
struct MarkerNaming {
    void setupUi(QWidget* form);

    QComboBox* m_markerType = nullptr;
    QLabel* m_label = nullptr;
    TLineEdit* m_name = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MarkerNaming)
};
} // namespace Ui

/// Edits the default name of every marker kind, one kind at a time, on a working copy that replaces the stored names
/// when the dialog is accepted. Main thread; lives for one run of RunMarkerNaming.
class TMarkerNamingDialog : public TDialog, public Ui::MarkerNaming {
    Q_OBJECT

public:
    /// The document, which may be null, gives the text variables of the name box.
    TMarkerNamingDialog(QWidget* parent, const TAudioObject* document);

    const QMap<int, QString>& Names() const { return m_names; }

public slots:
    void _OnMarkerType();
    void _TextChanged(const QString& text);

private:
    int CurrentKind() const;

    QMap<int, QString> m_names;
};

/// Runs the dialog; on OK the edited names become the default names.
void RunMarkerNaming(QWidget* parent, TAudioObject* document);

/// The names of the next new start and end marker of the kind, from the ribbon's marker name fields.
std::pair<QString, QString> GetNextMarkerNames(const TAudioObject* document, int kind);
/// Puts a marker of the kind at the selection start and one of its partner kind after the selection end, named from
/// the ribbon, as one undoable step. Nothing without a selection.
void InsertNextNamedMarker(TAudioObject* document, int kind);
