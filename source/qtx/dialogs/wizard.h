#pragma once

#include "qtx/dialogs/dialog.h"

#include <QWizard>

/// The base of the application's wizards; see TDialogBase. A preset box that is a child of the wizard is kept at the
/// left of its buttons.
class TWizard : public QWizard, public TDialogBase {
    Q_OBJECT

public:
    explicit TWizard(QWidget* parent = nullptr, Qt::WindowFlags flags = kStandardDialogFlags);

    int exec() override;
    void done(int result) override;

public slots:
    void _Help() override;

protected:
    /// Dresses Cancel, Help and Finish. Called once the pages are built.
    void InitButtons();

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void BaseDone(int result) override;
    void BaseShowEvent(QShowEvent* event) override;
    void BaseHideEvent(QHideEvent* event) override;
    void BaseCloseEvent(QCloseEvent* event) override;
    void BaseTimerEvent(QTimerEvent* event) override;

private:
    void PlacePresetBox();
};
