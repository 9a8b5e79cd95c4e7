/*
 * Builds and shows the window that edits the shared experience board. setupUi makes seven rows of
 * a name and a value, plus three buttons; the constructor then finds these widgets again by name
 * or type, fills the edits from the board and connects their changes straight back to it.
 * ShowExperienceBoard keeps to one window through a static QPointer.
 */
#include "qtx/application/audit/experience_board_dialog.h"

#include "base/settings/experience_board.h"
#include "qtx/tool/window_activation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Must equal the length of the labels, names and params arrays in Ui::ExperienceDialog, which
// setupUi fills by row.
constexpr int kBoardRows = 7;

QPointer<TExperienceBoardDialog>& BoardWindow()
{
    // The QPointer turns null when the closed window is deleted, so the next request makes a new
    // one.
    static QPointer<TExperienceBoardDialog> window;
    return window;
}

/// The line edits whose names match, in the order of their names.
QList<QLineEdit*> EditsNamed(QWidget* form, const char* pattern)
{
    QList<QLineEdit*> edits = form->findChildren<QLineEdit*>(QRegularExpression(pattern));
    // The rows rest on text order, which suits numbers of one digit: name10 would sort before
    // name2.
    std::sort(edits.begin(), edits.end(),
              [](const QLineEdit* a, const QLineEdit* b) { return a->objectName() < b->objectName(); });
    return edits;
}

} // namespace

// The board is a tool for developers, so its texts are not translated.
void Ui::ExperienceDialog::setupUi(QDialog* form)
{
    form->setObjectName(QStringLiteral("ExperienceDialog"));
    form->setWindowTitle(QStringLiteral("Experience"));
    form->resize(526, 270);
    auto* outer = new QGridLayout(form);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    groupBox = new QGroupBox(QStringLiteral("Parameters"), form);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(groupBox);
    grid->setObjectName(QStringLiteral("gridLayout"));
    for (int row = 0; row < kBoardRows; ++row) {
        labels[row] = new QLabel(QStringLiteral("Parameter #%1").arg(row), groupBox);
        names[row] = new QLineEdit(groupBox);
        names[row]->setObjectName(QStringLiteral("name%1").arg(row));
        params[row] = new QLineEdit(groupBox);
        params[row]->setObjectName(QStringLiteral("param%1").arg(row));
        labels[row]->setBuddy(params[row]);
        grid->addWidget(labels[row], row, 0);
        grid->addWidget(names[row], row, 1);
        grid->addWidget(params[row], row, 2);
    }
    outer->addWidget(groupBox, 0, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("verticalLayout"));
    for (auto [button, index] : {std::pair{&function1, 1}, {&function2, 2}, {&function3, 3}}) {
        *button = new QPushButton(QStringLiteral("Function %1").arg(index), form);
        (*button)->setObjectName(QStringLiteral("function%1").arg(index));
        buttons->addWidget(*button);
    }
    buttons->addStretch();
    outer->addLayout(buttons, 0, 2);

    // Tab goes from function3 to name0, param0, name1 and so on up to param6, then to function1
    // and function2.
    QWidget* previous = function3;
    for (int row = 0; row < kBoardRows; ++row) {
        for (QWidget* next : {static_cast<QWidget*>(names[row]), static_cast<QWidget*>(params[row])}) {
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
    QWidget::setTabOrder(previous, function1);
    QWidget::setTabOrder(function1, function2);
}

TExperienceBoardDialog::TExperienceBoardDialog(QWidget* parent) : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    const QList<QLineEdit*> nameEdits = EditsNamed(this, "name[0-9]");
    const QList<QLineEdit*> valueEdits = EditsNamed(this, "param[0-9]");
    TExperienceBoard& board = ExperienceBoard();
    // The board gets one entry per row: missing ones are added, and any past the seventh are cut
    // off.
    board.entries.resize(nameEdits.size());
    for (int row = 0; row < nameEdits.size() && row < valueEdits.size(); ++row) {
        // The texts are set before the connections are made, so filling the form does not write to
        // the board.
        nameEdits[row]->setText(QString::fromUtf8(board.entries[row].key));
        valueEdits[row]->setText(board.entries[row].value);
        // The board gets the trimmed text while the edit keeps what was typed: " fast " is stored
        // as "fast".
        connect(nameEdits[row], &QLineEdit::textChanged, this,
                [row](const QString& text) { ExperienceBoard().entries[row].key = text.trimmed().toUtf8(); });
        connect(valueEdits[row], &QLineEdit::textChanged, this,
                [row](const QString& text) { ExperienceBoard().entries[row].value = text.trimmed(); });
    }
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    // Buttons are matched by their place in the list, which follows their creation, so function1
    // runs slot 0. A push button created ahead of them would shift the slots.
    for (int slot = 0; slot < int(board.functions.size()) && slot < buttons.size(); ++slot) {
        connect(buttons[slot], &QPushButton::clicked, this, [slot] {
            // A copy, so that a function may install another one.
            if (const std::function<void()> function = ExperienceBoard().functions[slot])
                function();
        });
    }
    params[0]->setFocus();
}

void ShowExperienceBoard(QWidget* parent)
{
    QPointer<TExperienceBoardDialog>& window = BoardWindow();
    if (!window) {
        window = new TExperienceBoardDialog(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    // show() leaves a minimized window minimized, so it is restored separately.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    ActivateWindowOf(window);
}
