/*
 * Implements the chained words that describe the widgets, layouts and spacers of a form. A word
 * changes the Qt object at once, is stored in TData for the enclosing layout, or waits as a step
 * until the whole form exists. Holds and Pages put content into containers and take over its
 * waiting steps, so these travel outwards. A word that does not fit its object is logged and the
 * chain goes on.
 */
#include "qtx/dialogs/form_item_data.h"

#include "base/logging/log.h"
#include "qtx/style/icons/icon_name.h"
#include "qtx/style/icons/named_icons.h"

#include <QtWidgets>

namespace Form {

namespace {

/// Runs the operation when the item is of that class, and tells whether it was.
template <class Class, class Operation>
bool IfIs(const TItem& item, Operation operation)
{
    auto* object = qobject_cast<Class*>(item.Data().GetObject());
    if (object)
        operation(*object);
    return object != nullptr;
}

void Expect(bool applied, const TItem& item, const char* word)
{
    if (!applied)
        LOG_NO_GO_ZONE() << word << "does not apply to" << item.Data().GetObject();
}

template <class Class, class Operation>
TItem& Apply(TItem& item, Operation operation)
{
    Expect(IfIs<Class>(item, operation), item, Class::staticMetaObject.className());
    return item;
}

bool Declares(const TItem& item, const char* property)
{
    const QObject* object = item.Data().GetObject();
    return object && object->metaObject()->indexOfProperty(property) >= 0;
}

// An undeclared property is logged and set all the same, which makes it a dynamic property of the
// object.
TItem& SetDeclared(TItem& item, const char* property, const QVariant& value)
{
    Expect(Declares(item, property), item, property);
    return item.Set(property, value);
}

// Enters nested layouts and passes over spacers. Widgets inside a found widget are not listed, as
// they follow their parent's enabled state.
void CollectWidgets(const QLayout& layout, QWidgetList& widgets)
{
    for (int i = 0; QLayoutItem* item = layout.itemAt(i); ++i) {
        if (item->widget())
            widgets.append(item->widget());
        else if (item->layout())
            CollectWidgets(*item->layout(), widgets);
    }
}

bool AddPage(TItem& book, QWidget* page)
{
    auto* wizardPage = qobject_cast<QWizardPage*>(page);
    // The first matching class takes the page and ends the chain. Tabs and tool boxes read the
    // window title now, so it must be set before the page is added.
    return IfIs<QTabWidget>(book, [&](auto& tabs) { tabs.addTab(page, page->windowTitle()); }) ||
           IfIs<QToolBox>(book, [&](auto& box) { box.addItem(page, page->windowTitle()); }) ||
           IfIs<QStackedWidget>(book, [&](auto& stack) { stack.addWidget(page); }) ||
           IfIs<QSplitter>(book, [&](auto& splitter) { splitter.addWidget(page); }) ||
           (wizardPage && IfIs<QWizard>(book, [&](auto& wizard) { wizard.addPage(wizardPage); }));
}

} // namespace

void TItem::TData::Adopt(const TItem& part)
{
    // Emptying the part keeps each step in one place, so that it does not run twice.
    std::ranges::move(std::exchange(part.Data().steps, {}), std::back_inserter(steps));
}

QObject* TItem::TData::GetObject() const
{
    return widget ? static_cast<QObject*>(widget) : layout;
}

// For a widget or spacer each call builds a new column, so call it once per item. A widget's
// stretch and alignment take effect here; cell and span are not used.
QLayout* TItem::TData::ToLayout() const
{
    if (layout)
        return layout;
    auto* column = new QVBoxLayout;
    if (widget)
        column->addWidget(widget, stretch, alignment);
    else if (spacer)
        column->addSpacerItem(spacer);
    return column;
}

QWidget* TItem::TData::ToWidget() const
{
    if (widget)
        return widget;
    auto* holder = new QWidget;
    holder->setLayout(ToLayout());
    return holder;
}

TItem::TItem() : m_data(std::make_shared<TData>()) {}
// Copies share one TData, which the braced lists rely on since they copy their elements. The last
// copy to go frees TData and its steps, but not the widget, layout or spacer.
TItem::TItem(const TItem&) = default;
TItem::~TItem() = default;

TItem::TItem(QWidget* widget) : TItem()
{
    m_data->widget = widget;
}

TItem::TItem(QLayout* layout) : TItem()
{
    m_data->layout = layout;
}

TItem::TItem(QSpacerItem* spacer) : TItem()
{
    m_data->spacer = spacer;
}

TItem& TItem::Named(const char* objectName)
{
    return Apply<QObject>(*this, [&](QObject& object) { object.setObjectName(objectName); });
}

TItem& TItem::Set(const char* property, const QVariant& value)
{
    return Apply<QObject>(*this, [&](QObject& object) { object.setProperty(property, value); });
}

TItem& TItem::Then(std::function<void()> step)
{
    m_data->steps.push_back(std::move(step));
    return *this;
}

TItem& TItem::Text(const QString& text)
{
    // The first declared property wins: a QLabel has text, a QGroupBox title, a QPlainTextEdit
    // plainText. A plain QWidget has none of them and gets a window title, which AddPage shows on
    // its tab.
    for (const char* property : {"text", "title", "plainText"}) {
        if (Declares(*this, property))
            return Set(property, text);
    }
    return SetDeclared(*this, "windowTitle", text);
}

TItem& TItem::WhatsThis(const QString& text)
{
    return SetDeclared(*this, "whatsThis", text);
}

TItem& TItem::ToolTip(const QString& text)
{
    return SetDeclared(*this, "toolTip", text);
}

TItem& TItem::Icon(const QString& name)
{
    const QIcon icon = GetNamedIcon(name);
    if (IfIs<QLabel>(*this, [&](QLabel& label) { label.setPixmap(icon.pixmap(TIconName::FromKey(name).size)); }))
        return *this;
    return SetDeclared(*this, "icon", icon);
}

TItem& TItem::Checked(bool checked)
{
    // checkable must come first, because a button that is not checkable ignores setChecked.
    return SetDeclared(*this, "checkable", true).Set("checked", checked);
}

TItem& TItem::Disabled()
{
    return SetDeclared(*this, "enabled", false);
}

TItem& TItem::Hidden()
{
    return SetDeclared(*this, "visible", false);
}

TItem& TItem::ReadOnly()
{
    return SetDeclared(*this, "readOnly", true);
}

TItem& TItem::WordWrap()
{
    return SetDeclared(*this, "wordWrap", true);
}

TItem& TItem::TextAlign(Qt::Alignment alignment)
{
    return SetDeclared(*this, "alignment", int(alignment));
}

TItem& TItem::Range(double minimum, double maximum)
{
    if (Declares(*this, "min"))
        return Set("min", minimum).Set("max", maximum);
    // The lower bound goes first. A new QSlider spans 0 to 99, so Range(200, 500) lifts both
    // bounds to 200 and then sets the upper one to 500.
    return SetDeclared(*this, "minimum", minimum).Set("maximum", maximum);
}

TItem& TItem::MinSize(int width, int height)
{
    return SetDeclared(*this, "minimumSize", QSize(width, height));
}

TItem& TItem::MaxWidth(int width)
{
    return SetDeclared(*this, "maximumWidth", width);
}

TItem& TItem::MaxHeight(int height)
{
    return SetDeclared(*this, "maximumHeight", height);
}

TItem& TItem::Policy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return Apply<QWidget>(*this, [&](QWidget& widget) {
        // Changing a copy of the present policy preserves its other settings, such as stretch
        // factors and height-for-width.
        QSizePolicy policy = widget.sizePolicy();
        policy.setHorizontalPolicy(horizontal);
        policy.setVerticalPolicy(vertical);
        widget.setSizePolicy(policy);
    });
}

TItem& TItem::Items(const QStringList& texts)
{
    const auto setColumns = [&](QTableWidget& table) {
        // The count must come first, since labels go only to existing columns and a new table has
        // none.
        table.setColumnCount(texts.size());
        table.setHorizontalHeaderLabels(texts);
    };
    Expect(IfIs<QComboBox>(*this, [&](auto& combo) { combo.addItems(texts); }) ||
               IfIs<QListWidget>(*this, [&](auto& list) { list.addItems(texts); }) ||
               IfIs<QTreeWidget>(*this, [&](auto& tree) { tree.setHeaderLabels(texts); }) ||
               IfIs<QTableWidget>(*this, setColumns),
           *this, "Items");
    return *this;
}

TItem& TItem::Choices(std::initializer_list<TChoice> choices)
{
    return Apply<QComboBox>(*this, [&](QComboBox& combo) {
        for (const TChoice& choice : choices)
            combo.addItem(choice.text, choice.value);
    });
}

TItem& TItem::BuddyFrom(std::function<QWidget*()> find)
{
    // The control may not have been created yet, so find reads the member only when the step runs.
    return Apply<QLabel>(*this, [&](QLabel& label) { Then([&label, find] { label.setBuddy(find()); }); });
}

TItem& TItem::EnabledFrom(std::function<QWidget*()> find)
{
    // The widgets are listed now, so what is added to the layout later is not controlled by the
    // button.
    QWidgetList widgets;
    if (m_data->layout)
        CollectWidgets(*m_data->layout, widgets);
    else if (m_data->widget)
        widgets.append(m_data->widget);

    return Then([widgets, find] {
        const QWidget* button = find();
        for (QWidget* widget : widgets) {
            // toggled is emitted only on a change, so the starting state is copied first. The
            // connection goes by signal name because the button is known only as a QWidget; check
            // boxes and group boxes both have toggled(bool).
            widget->setEnabled(button->property("checked").toBool());
            QObject::connect(button, SIGNAL(toggled(bool)), widget, SLOT(setEnabled(bool)));
        }
    });
}

TItem& TItem::Holds(const TItem& content)
{
    m_data->Adopt(content);
    const auto scroll = [&](QScrollArea& area) {
        area.setWidgetResizable(true);
        area.setWidget(content.Data().ToWidget());
    };
    // This test must come first, since a scroll area is a QWidget too and would otherwise get a
    // layout in place of its scrolled widget.
    if (IfIs<QScrollArea>(*this, scroll))
        return *this;
    return Apply<QWidget>(*this, [&](QWidget& widget) { widget.setLayout(content.Data().ToLayout()); });
}

TItem& TItem::Pages(std::initializer_list<TItem> pages)
{
    for (const TItem& page : pages) {
        m_data->Adopt(page);
        Expect(AddPage(*this, page.Data().ToWidget()), *this, "Pages");
    }
    return *this;
}

TItem& TItem::Spacing(int spacing)
{
    return Spacing(spacing, spacing);
}

TItem& TItem::Spacing(int horizontal, int vertical)
{
    const auto setBoth = [&](auto& layout) {
        layout.setHorizontalSpacing(horizontal);
        layout.setVerticalSpacing(vertical);
    };
    if (IfIs<QGridLayout>(*this, setBoth) || IfIs<QFormLayout>(*this, setBoth))
        return *this;
    return Apply<QLayout>(*this, [&](QLayout& layout) {
        // A box layout has one gap, along its direction: Spacing(6, 2) gives a QVBoxLayout 2 and a
        // QHBoxLayout 6.
        layout.setSpacing(qobject_cast<QVBoxLayout*>(&layout) ? vertical : horizontal);
    });
}

TItem& TItem::Margins(int all)
{
    return Margins(all, all, all, all);
}

TItem& TItem::Margins(int left, int top, int right, int bottom)
{
    return Apply<QLayout>(*this, [&](QLayout& layout) { layout.setContentsMargins(left, top, right, bottom); });
}

TItem& TItem::ColumnStretch(std::initializer_list<int> factors)
{
    return Apply<QGridLayout>(*this, [&](QGridLayout& grid) {
        for (int column = 0; const int factor : factors)
            grid.setColumnStretch(column++, factor);
    });
}

TItem& TItem::RowStretch(std::initializer_list<int> factors)
{
    return Apply<QGridLayout>(*this, [&](QGridLayout& grid) {
        for (int row = 0; const int factor : factors)
            grid.setRowStretch(row++, factor);
    });
}

TItem& TItem::Grow(int factor)
{
    m_data->stretch = factor;
    return *this;
}

TItem& TItem::Align(Qt::Alignment alignment)
{
    m_data->alignment = alignment;
    return *this;
}

TItem& TItem::At(int row, int column)
{
    // QPoint takes x before y, so At(2, 0) is stored as QPoint(0, 2).
    m_data->cell = QPoint(column, row);
    return *this;
}

TItem& TItem::Span(int columns, int rows)
{
    m_data->span = {columns, rows};
    return *this;
}

} // namespace Form
