#pragma once

#include "audio/metadata/metadata_lines.h"
#include "base/strings/tag_string_list.h"
#include "qtx/dialogs/dialog.h"

#include <memory>

class QDialogButtonBox;
class QTableWidget;
class QToolButton;
class TAbstractContextData;

namespace Ui {
struct MetadataTagEditor {
    void setupUi(QWidget* form);

    QTableWidget* m_list = nullptr;
    QToolButton* m_autoTitle = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MetadataTagEditor)
};
} // namespace Ui

/// Lets the user type the values of the tags that a format knows, such as the comments of an Ogg Vorbis file. Made
/// and run by EditTagStrings only. Main thread.
class TTagStringDialog : public TDialog, private Ui::MetadataTagEditor {
    Q_OBJECT

public:
    TTagStringDialog(QWidget* parent, const TTagDescriptor* table, const TTagStringList& tags, TTagStringList* target,
                     std::shared_ptr<TAbstractContextData> variables);

private slots:
    void _AutoTitle();
    void _CellClicked(int row, int column);

private:
    /// Reads the table into the working set.
    void UiToPreset() override;
    /// Copies the working set into the target.
    void OnAccepted() override;
    void FillRows();

    TTagStringList m_tags;
    TTagStringList* m_target;
    const TTagDescriptor* m_table;
    int m_rowCount = 0;
    std::shared_ptr<TAbstractContextData> m_variables;
};

/// Shows the tags for editing; true, with the target set, when the user accepted a set that differs from the current
/// one. The variables serve the value editors.
bool EditTagStrings(QWidget* parent, const TTagDescriptor* table, const TTagStringList& current, TTagStringList& target,
                    std::shared_ptr<TAbstractContextData> variables);
