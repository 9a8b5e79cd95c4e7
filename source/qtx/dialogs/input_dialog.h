#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QHash>

#include <utility>
#include <vector>

class QFormLayout;
class TMinMaxLineEdit;

/// A field of TInputDialog::GetTexts: the key that names it in the result, and the label shown above it.
using TInputField = std::pair<QString, QString>;

/// A small modal dialog built in code that asks for lines of text, each of at least one character, or shows a
/// message with a chosen set of buttons. Ok stays disabled until every field is acceptable. Main thread.
class TInputDialog : public QDialog {
    Q_OBJECT

public:
    explicit TInputDialog(QWidget* parent);
    ~TInputDialog() override;

    static QHash<QString, QString>
    GetTexts(QWidget* parent, const QString& title, const QString& description, const std::vector<TInputField>& fields,
             bool* ok, QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    static QString GetText(QWidget* parent, const QString& title, const QString& label, bool* ok,
                           QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    /// The result of the modal run: 1 for a button that accepts, 0 for one that rejects.
    static int ShowMessage(QWidget* parent, const QString& title, const QString& text,
                           QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton defaultButton);

    TMinMaxLineEdit* AddTextField(const QString& label);

private:
    void AddDescription(const QString& text);
    void SetButtons(QDialogButtonBox::StandardButtons buttons);
    void UpdateOkButton();

    std::vector<TMinMaxLineEdit*> m_edits;
    QFormLayout* m_layout;
    QDialogButtonBox* m_buttonBox;
};
