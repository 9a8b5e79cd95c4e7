#pragma once

#include "qtx/dialogs/dialog.h"

#include <QString>

#include <memory>

class TBigToolButton;
class TMainWorkspace;
class TStartupDialogPrivate;
struct TStartupSetup;

namespace StartupDialog {

/// One group button of the dialog.
struct TButtonConfig {
    QString caption;
    QString iconName;
    int buttonId = 0;
    int group = 0;
};

/// Gives a group or filter button of the dialog the colours of the current theme.
void ButtonColors(TBigToolButton* button);

} // namespace StartupDialog

/// The modal dialog in which the user chooses, at start, how work begins: the documents of the last run, an empty
/// window, the default project, a recent file, a template, or any file through Browse. It edits the caller's setup in
/// place as the selection changes, so the setup always holds the last choice. The items are those of
/// startup_dialog_items.h. Shown at most once per run, on the main thread.
class TStartupDialog : public TDialog {
    Q_OBJECT

public:
    /// The setup must outlive the dialog. The workspace builds the Browse menu and may be null.
    TStartupDialog(TStartupSetup* setup, TMainWorkspace* workspace);
    ~TStartupDialog() override;

    /// Runs the dialog for the setup. The flags must come in false: cancelled tells whether the user closed the
    /// dialog; useAsDefault, after OK, whether the choice is to be repeated without asking.
    static void Run(TStartupSetup& setup, TMainWorkspace* workspace, bool& useAsDefault, bool& cancelled);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TStartupDialogPrivate> d;
};
