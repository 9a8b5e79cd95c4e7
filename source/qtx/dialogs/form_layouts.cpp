/*
 * Turns nested lists of widgets, layouts and spacers into Qt layouts. Column, Row, Grid and Fields
 * each own a new layout and put the given items into it, calling Adopt for each one. As arguments
 * exist before the container that takes them, a form grows from the inside out. Build comes last:
 * it sets the window's properties, puts the content on the form and then runs the steps held in
 * the content's data.
 */
#include "qtx/dialogs/form_item_data.h"

#include "qtx/dialogs/dialog_properties.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

namespace Form {

namespace {

// Keeps the size and policy of a spacer along one direction and flattens it across. Space(8)
// starts as 8 x 8, fixed both ways; in a Row it becomes 8 x 0 with a minimum vertical policy, in a
// Column 0 x 8.
void ConfineSpacer(QSpacerItem& spacer, Qt::Orientation direction)
{
    const QSize size = spacer.sizeHint();
    const QSizePolicy policy = spacer.sizePolicy();
    if (direction == Qt::Horizontal)
        spacer.changeSize(size.width(), 0, policy.horizontalPolicy(), QSizePolicy::Minimum);
    else
        spacer.changeSize(0, size.height(), QSizePolicy::Minimum, policy.verticalPolicy());
}

void FillBox(TItem::TData& owner, Qt::Orientation direction, std::initializer_list<TItem> items)
{
    auto* box = static_cast<QBoxLayout*>(owner.layout);
    for (const TItem& item : items) {
        const TItem::TData& data = item.Data();
        owner.Adopt(item);
        if (data.widget) {
            box->addWidget(data.widget, data.stretch, data.alignment);
        } else if (data.layout) {
            box->addLayout(data.layout, data.stretch);
            box->setAlignment(data.layout, data.alignment);
        } else if (data.spacer) {
            // Confined before it is added, since changing a spacer that is already in a layout
            // requires the layout to be invalidated.
            if (data.spacerFollowsDirection)
                ConfineSpacer(*data.spacer, direction);
            box->addSpacerItem(data.spacer);
            // addSpacerItem takes no stretch, so it is set on the last index, where the spacer has
            // just landed.
            box->setStretch(box->count() - 1, data.stretch);
        }
    }
}

void AddToGrid(QGridLayout& grid, const TItem::TData& data, const QPoint& cell)
{
    // A cell's x is its column and y its row, but Qt takes the row first.
    const auto [columns, rows] = std::pair(data.span.width(), data.span.height());
    if (data.widget)
        grid.addWidget(data.widget, cell.y(), cell.x(), rows, columns, data.alignment);
    else if (data.layout)
        grid.addLayout(data.layout, cell.y(), cell.x(), rows, columns, data.alignment);
    else if (data.spacer)
        grid.addItem(data.spacer, cell.y(), cell.x(), rows, columns, data.alignment);
}

// Searches depth first, so a widget in a nested layout comes before later siblings. Null if there
// are only spacers or nothing at all.
QWidget* FindFirstWidget(const QLayout& layout)
{
    for (int i = 0; QLayoutItem* item = layout.itemAt(i); ++i) {
        if (QWidget* widget = item->layout() ? FindFirstWidget(*item->layout()) : item->widget())
            return widget;
    }
    return nullptr;
}

void SetField(QFormLayout& form, int row, QFormLayout::ItemRole role, const TItem::TData& data)
{
    if (data.widget) {
        form.setWidget(row, role, data.widget);
    } else if (data.layout) {
        form.setLayout(row, role, data.layout);
    } else if (data.spacer) {
        if (data.spacerFollowsDirection)
            ConfineSpacer(*data.spacer, Qt::Vertical);
        form.setItem(row, role, data.spacer);
    }
}

TItem DirectionalSpacer(int size, QSizePolicy::Policy policy)
{
    const TItem item = Spacer(size, size, policy, policy);
    item.Data().spacerFollowsDirection = true;
    return item;
}

} // namespace

Column::Column(std::initializer_list<TItem> items) : TItem(new QVBoxLayout)
{
    FillBox(Data(), Qt::Vertical, items);
}

Row::Row(std::initializer_list<TItem> items) : TItem(new QHBoxLayout)
{
    FillBox(Data(), Qt::Horizontal, items);
}

Grid::Grid(std::initializer_list<std::initializer_list<TItem>> rows) : TItem(new QGridLayout)
{
    auto& grid = *static_cast<QGridLayout*>(Data().layout);
    QPoint cell;
    for (const auto& row : rows) {
        for (const TItem& item : row) {
            // Skips cells that an item from an earlier row reaches into. If A spans rows 0 and 1
            // in column 0, the second row starts at column 0, finds A there and moves to column 1.
            // An explicit cell overrides the result without this search.
            while (grid.itemAtPosition(cell.y(), cell.x()))
                ++cell.rx();
            cell = item.Data().cell.value_or(cell);
            Data().Adopt(item);
            AddToGrid(grid, item.Data(), cell);
            cell.rx() += item.Data().span.width();
        }
        cell = {0, cell.y() + 1};
    }
}

TField::TField(const TItem& whole) : label(Empty()), control(whole) {}
TField::TField(const QString& text, const TItem& control) : label(Label(text)), control(control) {}
TField::TField(const TItem& label, const TItem& control) : label(label), control(control) {}

Fields::Fields(std::initializer_list<TField> fields) : TItem(new QFormLayout)
{
    auto& form = *static_cast<QFormLayout*>(Data().layout);
    form.setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int row = 0; const TField& field : fields) {
        const TData& control = field.control.Data();
        if (auto* label = qobject_cast<QLabel*>(field.label.Data().widget))
            label->setBuddy(control.layout ? FindFirstWidget(*control.layout) : control.widget);
        Data().Adopt(field.label);
        Data().Adopt(field.control);

        // Without a label object, as in a TField made of one item, the control spans both columns.
        const bool labelled = field.label.Data().GetObject();
        SetField(form, row, QFormLayout::LabelRole, field.label.Data());
        SetField(form, row++, labelled ? QFormLayout::FieldRole : QFormLayout::SpanningRole, control);
    }
}

TItem Empty()
{
    // The cast picks the widget constructor. Containers add nothing for such an item, though a
    // Grid still moves on by its span.
    return static_cast<QWidget*>(nullptr);
}

TItem Stretch(int factor)
{
    return DirectionalSpacer(0, QSizePolicy::Expanding).Grow(factor);
}

TItem Space(int pixels)
{
    return DirectionalSpacer(pixels, QSizePolicy::Fixed);
}

TItem Spacer(int width, int height, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(width, height, horizontal, vertical);
}

TItem Indent(int pixels, const TItem& content)
{
    return Row{Space(pixels), content};
}

TItem Line(Qt::Orientation orientation)
{
    auto* line = new QFrame;
    line->setFrameStyle(int(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine) | QFrame::Sunken);
    return line;
}

TItem Label(const QString& text)
{
    return new QLabel(text);
}

TItem Group(const QString& title, const TItem& content)
{
    return TItem(new QGroupBox(title)).Holds(content);
}

TItem Page(const QString& title, const TItem& content)
{
    return TItem(new QWidget).Text(title).Holds(content);
}

void Build(QWidget* form, const TWindow& window, const TItem& content)
{
    if (window.name && form->objectName().isEmpty())
        form->setObjectName(window.name);
    if (!window.title.isNull())
        form->setWindowTitle(window.title);
    if (window.size.isValid())
        form->resize(window.size);
    if (auto* dialog = qobject_cast<QDialog*>(form))
        dialog->setSizeGripEnabled(window.sizeGrip);
    if (window.whatsThisButton)
        form->setProperty(kWhatsThisButtonProperty, QByteArray(window.whatsThisButton));

    TItem::TData& data = content.Data();
    if (data.widget != form)
        form->setLayout(data.ToLayout());
    // Runs after the layout is set, so the steps find the content placed on the form. Emptying the
    // list first keeps a second Build of the same content from repeating them.
    for (const auto& step : std::exchange(data.steps, {}))
        step();
    ShareWhatsThisWithBuddies(form, false);
}

// Chains neighbours: a, b, c gives a to b, then b to c. Qt needs both widgets of a pair in one
// window, so call this once they are on the form.
void TabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace Form
