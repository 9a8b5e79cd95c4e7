/*
 * Builds a small form dialog row by row, runs it modally and returns what was typed or how it was
 * closed. The static functions create the dialog on the stack, add descriptions and fields first
 * and the buttons last. From then on each change of a text leads to UpdateOkButton, which looks at
 * all the edits in m_edits. Texts are read after exec has returned but before the dialog goes out
 * of scope, as its edits die with it.
 */
#include "qtx/dialogs/input_dialog.h"

#include "qtx/controls/edits/min_max_line_edit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize kInitialSize(320, 81);

// The text is read as HTML, so callers have to escape plain text that holds < or &.
QLabel* RichLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    return label;
}

} // namespace

// The button box is only a child at first; SetButtons puts it into the layout, below the rows
// added until then.
TInputDialog::TInputDialog(QWidget* parent)
    : QDialog(parent), m_layout(new QFormLayout(this)), m_buttonBox(new QDialogButtonBox(Qt::Horizontal, this))
{
    resize(kInitialSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizeGripEnabled(false);
    setWindowModality(Qt::ApplicationModal);
    m_layout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttonBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TInputDialog::~TInputDialog() = default;

void TInputDialog::AddDescription(const QString& text)
{
    m_layout->addRow(RichLabel(text, this));
}

TMinMaxLineEdit* TInputDialog::AddTextField(const QString& label)
{
    auto* edit = new TMinMaxLineEdit(this);
    // Only the line edit of the composite stays in use, as the form shows the label itself.
    edit->Form().m_title->hide();
    edit->Form().m_minMax->hide();
    connect(edit, &TMinMaxLineEdit::textChanged, this, &TInputDialog::UpdateOkButton);
    m_layout->addRow(RichLabel(label, this), edit);
    m_edits.push_back(edit);
    return edit;
}

// Call it once, after all rows are added, since it appends the button row. New standard buttons
// start enabled, hence the check at the end.
void TInputDialog::SetButtons(QDialogButtonBox::StandardButtons buttons)
{
    m_layout->addRow(m_buttonBox);
    m_buttonBox->setStandardButtons(buttons);
    UpdateOkButton();
}

void TInputDialog::UpdateOkButton()
{
    QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok);
    if (!ok)
        return;
    // One field without acceptable input is enough to disable Ok. With no fields, as in
    // ShowMessage, the test holds and Ok stays enabled.
    ok->setEnabled(std::all_of(m_edits.begin(), m_edits.end(), [](const TMinMaxLineEdit* edit) {
        return edit->Form().m_lineEdit->hasAcceptableInput();
    }));
}

// A cancelled dialog gives an empty hash, which ok tells apart from an accepted one without
// results. A field with an empty key is shown, but its text is left out.
QHash<QString, QString> TInputDialog::GetTexts(QWidget* parent, const QString& title, const QString& description,
                                               const std::vector<TInputField>& fields, bool* ok,
                                               QDialogButtonBox::StandardButtons buttons)
{
    TInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.AddDescription(description);
    for (const TInputField& field : fields)
        dialog.AddTextField(field.second);
    dialog.SetButtons(buttons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    QHash<QString, QString> texts;
    if (!accepted)
        return texts;
    for (int row = 0; row < int(dialog.m_edits.size()); ++row) {
        const auto* label = qobject_cast<QLabel*>(dialog.m_layout->labelForField(dialog.m_edits[size_t(row)]));
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const TInputField& candidate) {
            return label && candidate.second == label->text();
        });
        if (field != fields.end() && !field->first.isEmpty())
            texts[field->first] = dialog.m_edits[size_t(row)]->Form().m_lineEdit->text();
    }
    return texts;
}

QString TInputDialog::GetText(QWidget* parent, const QString& title, const QString& label, bool* ok,
                              QDialogButtonBox::StandardButtons buttons)
{
    TInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    TMinMaxLineEdit* edit = dialog.AddTextField(label);
    dialog.SetButtons(buttons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? edit->Form().m_lineEdit->text() : QString();
}

int TInputDialog::ShowMessage(QWidget* parent, const QString& title, const QString& text,
                              QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton defaultButton)
{
    TInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.AddDescription(text);
    dialog.SetButtons(buttons);
    // Null when the default is not among the buttons; the dialog then keeps its own choice.
    if (QPushButton* button = dialog.m_buttonBox->button(defaultButton))
        button->setDefault(true);
    return dialog.exec();
}
