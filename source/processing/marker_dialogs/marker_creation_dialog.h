#pragma once

#include "qtx/dialogs/dialog.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TAudioObject;
class TAutoHideChildToolWindow;
class TContextualVariableSet;
class TLineEdit;

namespace Ui {
struct MarkerCreationDialog {
    void setupUi(QWidget* form);

    QLabel* label = nullptr;
    TLineEdit* m_name = nullptr;
    QToolButton* m_autoNaming = nullptr;
    QLabel* m_labRegionType = nullptr;
    QComboBox* m_markerType = nullptr;
    QCheckBox* m_toggleStartEnd = nullptr;
    QLabel* m_labComment = nullptr;
    QLineEdit* m_comment = nullptr;
    QFrame* m_thxk0 = nullptr;
    QPushButton* pushButton = nullptr;
    QPushButton* m_create = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MarkerCreationDialog)
};
} // namespace Ui

/// A small tool window beside the work that creates named markers of a chosen kind in the active audio document, one
/// after the other, optionally alternating between the start and end kinds of a pair. It hides while the main window
/// is not active and deletes itself when closed. Main thread.
class TMarkerCreationDialog : public TDialog, public Ui::MarkerCreationDialog {
    Q_OBJECT

public:
    explicit TMarkerCreationDialog(QWidget* parent);
    ~TMarkerCreationDialog() override;

    void done(int result) override;

public slots:
    void _OnMarkerType();
    void _Create();
    void _AutoNaming(bool) { _OnMarkerType(); }

private:
    int CurrentKind() const;

    std::unique_ptr<TAutoHideChildToolWindow> m_autoHide;
    std::shared_ptr<TContextualVariableSet> m_variables;
    int64_t m_pendingPosition = -1;
};

/// The dialog of that name under the parent, made when there is none, shown and brought to the front.
TMarkerCreationDialog* ShowMarkerCreationDialog(QWidget* parent, const QString& objectName);
/// The dialog of that name under the parent, or none.
TMarkerCreationDialog* FindMarkerCreationDialog(QWidget* parent, const QString& objectName);
/// The audio document that the dialog creates markers in: that of the active wave window.
TAudioObject* MarkerCreationDocument();
