#pragma once

#include "base/core/ref_counted.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/documents/template_helper.h"

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;
class TDocFactory;
class TDocument;
struct TDocViewPlacement;
struct TSamplePattern;

namespace Ui {

/// The form of the list of a kind's templates.
struct TemplateListDialog {
    QGridLayout* gridLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QListWidget* m_list = nullptr;
    QCheckBox* m_useTemplateName = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_none = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

/// The step that creates a new document of a kind that keeps templates: from the kind's default template at once, from
/// a template that the user picks, or blank. Lives on the stack of one Run. Main thread.
class TCreateFromTemplateDialog : public TDialog, public TTemplateHelper, public Ui::TemplateListDialog {
    Q_OBJECT

public:
    /// With `direct` (the plain "New" command) the default template is used without asking, when there is one. A
    /// kind without templates gets a blank document, which placement 1 or 2 inserts into the project. `createdBlank`
    /// (may be null) tells whether the result is a blank document. Null when nothing was created.
    static TRef<TDocument> Run(QWidget* parent, TDocFactory& factory, bool direct, bool* createdBlank,
                               const TSamplePattern* properties, bool flag, int placement,
                               const TDocViewPlacement* insertOptions);

    TCreateFromTemplateDialog(QWidget* parent, TDocFactory& factory);
    ~TCreateFromTemplateDialog() override;

    /// 0 before a choice, 1 for "None", 2 for a template.
    int Result() const { return m_result; }
    const TFileName& ChosenTemplate() const { return m_chosenTemplate; }
    void ChooseItem(QListWidgetItem* item);

public slots:
    void _SetAsDefault();
    void _Open();
    void _None();
    void _Explore();
    void _SelectionChange();
    void _ItemDoubleClicked(QListWidgetItem* item);

private:
    int m_result = 0;
    TFileName m_chosenTemplate;
};
