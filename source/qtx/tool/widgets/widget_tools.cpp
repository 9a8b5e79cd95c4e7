/*
 * Independent helpers that set up or query Qt widgets; they share no state and can be called in
 * any order. The setup functions change the widget they are given, by adding a child button or by
 * replacing the palettes of its pages. The others read widget and object properties, or append to
 * a list that the caller owns.
 */
#include "qtx/tool/widgets/widget_tools.h"

#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/dialog_buttons.h"
#include "qtx/style/modern/style_properties.h"
#include "qtx/tool/widgets/widget_filters.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBox>
#include <QToolButton>

namespace {

constexpr int kCloseButtonMargin = 4;

} // namespace

void AddCloseButton(QWidget* widget)
{
    // The widget is parent of the button and also context of the connection, so both end with it
    // and the lambda is not left with a dead pointer.
    auto* button = new QToolButton(widget);
    button->setText(QCoreApplication::translate("TDocument", "Close"));
    SetStandardButtonIcon(button, QDialogButtonBox::Close);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Has to come before `place`, which subtracts the button's size: an 80x24 button in a 300x200
    // widget goes to (216, 172).
    button->adjustSize();
    QObject::connect(button, &QToolButton::clicked, widget, [widget] { widget->window()->close(); });

    const auto place = [button](const QSize& size) {
        const QSize corner = size - button->size() - QSize(kCloseButtonMargin, kCloseButtonMargin);
        button->move(corner.width(), corner.height());
    };
    place(widget->size());
    new TChildWidgetMover(button, widget, place);
}

void SetStandardToolBoxBackground(QToolBox* toolBox)
{
    if (!toolBox)
        return;
    toolBox->setProperty(kStandardToolBoxBackgroundProperty, true);
    for (int index = 0; index < toolBox->count(); ++index) {
        QWidget* page = toolBox->widget(index);
        // Starts from the application's palette, so colours that a page had set for itself are
        // replaced.
        QPalette palette = QApplication::palette();
        palette.setBrush(QPalette::All, page->backgroundRole(),
                         QApplication::palette().brush(QPalette::Active, QPalette::Window));
        page->setPalette(palette);
    }
}

bool IsTextEditableWidget(const QWidget* widget)
{
    if (!widget || !widget->isEnabled())
        return false;
    if (const auto* edit = qobject_cast<const TLineEdit*>(widget))
        return !edit->GetLineEdit()->isReadOnly();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* spinBox = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spinBox->isReadOnly();
    // QPlainTextEdit and QTextEdit do not derive from each other, so each needs its own test.
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

bool LessByObjectName(const QObject* a, const QObject* b)
{
    return a->objectName() < b->objectName();
}

void FindDirectChildren(const QObject* parent, const QString& name, const QRegExp* expression, const QMetaObject& type,
                        QList<QObject*>* list)
{
    if (!parent || !list)
        return;
    for (QObject* child : parent->children()) {
        if (!type.cast(child))
            continue;
        // The expression may match anywhere in the name, so `ok` finds `bookButton`, while a plain
        // name must be equal. An empty but non-null name selects the unnamed children.
        if (expression ? expression->indexIn(child->objectName()) != -1 : name.isNull() || child->objectName() == name)
            list->append(child);
    }
}
