#pragma once

#include "qtx/dialogs/dialog.h"

#include <QColor>

#include <functional>

class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QtColorTriangle;

namespace Ui {
struct ColorTriangle {
    void setupUi(QDialog* form);

    QGridLayout* gridLayout = nullptr;
    QtColorTriangle* m_colorTriangle = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* m_classic = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(ColorTriangle)
};
} // namespace Ui

/// The modal colour chooser: a colour triangle, a "Classic..." button for the standard colour dialog, OK and Cancel.
/// Callers create it on demand with a parent and read m_colorTriangle after acceptance. Main thread.
class TColorTriangleDialog : public TDialog, public Ui::ColorTriangle {
    Q_OBJECT

public:
    explicit TColorTriangleDialog(QWidget* parent = nullptr);
    ~TColorTriangleDialog() override;

    /// Lets the user edit `color`. A non-empty `changed` receives every colour the triangle shows while the dialog is
    /// open, and the start colour again when the user cancels. True when accepted with another colour, which is then
    /// written to `color`.
    static bool GetColor(QWidget* parent, QColor& color, const std::function<void(const QColor&)>& changed = {});
};
