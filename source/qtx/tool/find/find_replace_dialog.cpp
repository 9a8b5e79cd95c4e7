/*
 * Builds a form with two text fields, a case box and a button box, and moves their values to and
 * from a settings struct of the caller. The constructor fills the form from the struct, and
 * OnAccepted writes the values back. The struct is held by pointer, so it has to outlive the
 * dialog.
 */
#include "qtx/tool/find/find_replace_dialog.h"

#include "qtx/dialogs/dialog_properties.h"
#include "qtx/dialogs/form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

void Ui::FindReplaceDialog::setupUi(QWidget* form)
{
    using namespace Form;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Build(form, {.name = "FindReplaceDialog", .title = tr("Replace"), .size = {329, 118}, .sizeGrip = true},
          Column{
              Fields{
                  {Label(tr("Find:")).Named("label").TextAlign(right), CONTROL(m_find)},
                  {Label(tr("Replace with:")).Named("label_2").TextAlign(right), CONTROL(m_replace)},
              },
              CONTROL(m_matchCase, tr("Match Case")),
              CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel),
          });
}

TFindReplaceDialog::TFindReplaceDialog(QWidget* parent, TFindReplaceSettings* settings)
    : TDialog(parent), m_settings(settings)
{
    // The control pointers are null until this call, so it comes before every use of them.
    setupUi(this);
    setProperty(kNoAutoWhatsThisProperty, QByteArray());
    InitButtonBox(m_buttonBox);
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Replace All"));
    // Only the width can be changed by the user.
    setFixedHeight(std::max(minimumHeight(), sizeHint().height()));

    setWindowTitle(settings->title);
    m_find->setText(settings->findText);
    m_replace->setText(settings->replacement);
    m_matchCase->setChecked(settings->matchCase);
}

void TFindReplaceDialog::OnAccepted()
{
    // The title is only read, never written back.
    m_settings->findText = m_find->text();
    m_settings->replacement = m_replace->text();
    m_settings->matchCase = m_matchCase->isChecked();
}
