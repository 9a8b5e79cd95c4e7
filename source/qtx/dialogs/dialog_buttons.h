#pragma once

#include <QDialogButtonBox>

class QIcon;

// The standard buttons, wherever they are shown. A missing button is ignored. Main thread.

void SetStandardButtonIcon(QAbstractButton* button, QDialogButtonBox::StandardButton role);
/// Gives Apply or Cancel our own text instead of the platform's.
void TranslateStandardButtonText(QDialogButtonBox* box, QDialogButtonBox::StandardButton role);
/// Half as high again, with a large icon. An empty text keeps the button's.
void SetupBigDialogButton(QDialogButtonBox* box, QDialogButtonBox::StandardButton role, const QIcon& icon,
                          const QString& text = {});

/// Places the button as the widget's kWhatsThisButtonProperty and its offsets say; bottom left without them.
void AddWhatsThisButton(QWidget* widget);
