#pragma once

#include "qtx/dialogs/dialog.h"

class QCheckBox;
class QDialogButtonBox;
class QVBoxLayout;
class TMenuCommandBarBuilder;
class TSavePresetBox;
class TWindowLayoutConfig;
struct TCustomActionHelper;

namespace Ui {

struct GlobalLayoutDialog {
    QVBoxLayout* verticalLayout = nullptr;
    TSavePresetBox* m_presetSaveBox = nullptr;
    QCheckBox* m_shortcut = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

/// The dialog that names a new window-layout preset, with an option to bind a shortcut to it. It exists only while
/// LetUserSaveWindowLayout runs. Main thread.
class TGlobalLayoutDialog : public TDialog, public Ui::GlobalLayoutDialog {
    Q_OBJECT

public:
    TGlobalLayoutDialog(QWidget* parent, TWindowLayoutConfig* layout);

    void done(int result) override;
    void PresetToUi() override {}
    /// Called once after the dialog is set up.
    virtual void AfterSetup() {}

private:
    TWindowLayoutConfig* m_layout;
};

/// Lets the user save the present arrangement of all windows as a named layout preset. The builder is not used.
void LetUserSaveWindowLayout(QWidget* parent, TMenuCommandBarBuilder* builder, TCustomActionHelper& customAction);
