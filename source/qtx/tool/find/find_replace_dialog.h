#pragma once

#include "qtx/dialogs/dialog.h"

#include <QCoreApplication>

class QCheckBox;
class QLineEdit;

struct TFindReplaceSettings {
    QString title;
    QString findText;
    QString replacement;
    bool matchCase = false;
};

namespace Ui {

struct FindReplaceDialog {
    void setupUi(QWidget* form);

    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(FindReplaceDialog)
};

} // namespace Ui

/// Asks what to replace with what. Accepting it changes the caller's settings; the caller then does the replacing.
class TFindReplaceDialog : public TDialog, private Ui::FindReplaceDialog {
    Q_OBJECT

public:
    TFindReplaceDialog(QWidget* parent, TFindReplaceSettings* settings);

    void OnAccepted() override;

private:
    TFindReplaceSettings* m_settings;
};
