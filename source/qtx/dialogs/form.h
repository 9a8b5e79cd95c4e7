#pragma once

#include <QCoreApplication>
#include <QSize>
#include <QSizePolicy>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>

class QLayout;
class QSpacerItem;
class QWidget;

/// Lays out the form of a dialog or panel in code that has its shape. Main thread.
///
///     namespace Ui {
///     struct GainDialog {
///         void setupUi(QWidget* form);
///
///         QCheckBox* m_limit = nullptr;
///         QComboBox* m_shape = nullptr;
///         QDialogButtonBox* m_buttonBox = nullptr;
///
///         Q_DECLARE_TR_FUNCTIONS(GainDialog)
///     };
///     }
///
///     void Ui::GainDialog::setupUi(QWidget* form)
///     {
///         using namespace Form;
///         Build(form, {.name = "GainDialog", .title = tr("Gain"), .size = {320, 140}},
///               Column{
///                   Group(tr("Options"), Fields{
///                       {tr("Shape"), CONTROL(m_shape).Choices({{tr("Linear"), kLinear}, {tr("Sine"), kSine}})},
///                       CONTROL(m_limit, tr("Limit Peaks")).WhatsThis(tr("Avoids clipping.")),
///                   }),
///                   Stretch(),
///                   CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel),
///               });
///     }
///
/// The tab order is the order of reading. What has no word here is set on the members after Build.
namespace Form {

/// An entry of a combo box, with the value that it carries under Qt::UserRole.
struct TChoice {
    QString text;
    int value = 0;
};

/// A widget, layout or spacer on its way into a form. Each must end up in the content given to Build, whose form then
/// owns it. Copies stand for the same thing.
class TItem {
public:
    TItem(QWidget* widget);
    TItem(QLayout* layout);
    TItem(QSpacerItem* spacer);
    TItem(const TItem& other);
    ~TItem();

    TItem& Named(const char* objectName);
    /// Any declared or dynamic property, as in `.Set("min", 1)` or `.Set("_cm_DarkBackground", true)`.
    TItem& Set(const char* property, const QVariant& value);
    /// For whatever must wait until the whole form exists.
    TItem& Then(std::function<void()> step);

    // Widgets

    /// The text of a label, button or edit box, or the title of a group box or page.
    TItem& Text(const QString& text);
    TItem& WhatsThis(const QString& text);
    TItem& ToolTip(const QString& text);
    /// A named icon such as "open 16", for a button or a label.
    TItem& Icon(const QString& name);
    /// Also makes a button or group box checkable.
    TItem& Checked(bool checked = true);
    TItem& Disabled();
    TItem& Hidden();
    TItem& ReadOnly();
    TItem& WordWrap();
    TItem& TextAlign(Qt::Alignment alignment);
    /// For the toolkit's sliders and spin boxes, and for ours.
    TItem& Range(double minimum, double maximum);
    TItem& MinSize(int width, int height = 0);
    TItem& MaxWidth(int width);
    TItem& MaxHeight(int height);
    TItem& Policy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical);
    /// The entries of a combo box or list widget, or the column titles of a table or tree widget.
    TItem& Items(const QStringList& texts);
    TItem& Choices(std::initializer_list<TChoice> choices);

    /// Makes a label stand for a control, which may be created further on.
    template <class Widget>
    TItem& Buddy(Widget*& control)
    {
        return BuddyFrom([&control]() -> QWidget* { return control; });
    }
    /// The widget, or all that the layout holds, is enabled while the button is checked.
    template <class Button>
    TItem& EnabledBy(Button*& button)
    {
        return EnabledFrom([&button]() -> QWidget* { return button; });
    }

    /// The content of a group box, frame, plain widget or scroll area.
    TItem& Holds(const TItem& content);
    /// The pages of a tab widget, stacked widget, tool box, splitter or wizard. A tab is named by its page's Text.
    TItem& Pages(std::initializer_list<TItem> pages);

    // Layouts

    TItem& Spacing(int spacing);
    TItem& Spacing(int horizontal, int vertical);
    TItem& Margins(int all);
    TItem& Margins(int left, int top, int right, int bottom);
    TItem& ColumnStretch(std::initializer_list<int> factors);
    TItem& RowStretch(std::initializer_list<int> factors);

    // The place in the enclosing layout

    /// The stretch factor in a row or column.
    TItem& Grow(int factor = 1);
    TItem& Align(Qt::Alignment alignment);
    /// In a grid. The cells that follow in the row continue from there.
    TItem& At(int row, int column);
    TItem& Span(int columns, int rows = 1);

    struct TData;
    TData& Data() const { return *m_data; }

private:
    TItem();

    TItem& BuddyFrom(std::function<QWidget*()> find);
    TItem& EnabledFrom(std::function<QWidget*()> find);

    std::shared_ptr<TData> m_data;
};

struct Column : TItem {
    Column(std::initializer_list<TItem> items);
};

struct Row : TItem {
    Row(std::initializer_list<TItem> items);
};

/// Rows of cells. A cell that a span from above covers is passed over; Empty leaves one free.
struct Grid : TItem {
    Grid(std::initializer_list<std::initializer_list<TItem>> rows);
};

/// A row of Fields: a text or a label with its control, or one item across both columns.
struct TField {
    TField(const TItem& whole);
    TField(const QString& text, const TItem& control);
    TField(const TItem& label, const TItem& control);

    TItem label;
    TItem control;
};

/// Two columns. Each label is the buddy of its control, or of the first widget of a layout.
struct Fields : TItem {
    Fields(std::initializer_list<TField> fields);
};

TItem Empty();
/// Takes the room that is left, along its row or column; in a grid in both directions.
TItem Stretch(int factor = 1);
/// A fixed gap along its row or column; in a grid in both directions.
TItem Space(int pixels);
TItem Spacer(int width, int height, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical);
TItem Indent(int pixels, const TItem& content);
TItem Line(Qt::Orientation orientation = Qt::Horizontal);

// Widgets that need no member.
TItem Label(const QString& text);
TItem Group(const QString& title, const TItem& content);
TItem Page(const QString& title, const TItem& content);

/// See CONTROL. Without arguments the constructor gets a null parent.
template <class Widget, class... Arguments>
TItem Make(Widget*& member, const char* objectName, Arguments&&... arguments)
{
    if constexpr (sizeof...(Arguments) == 0)
        member = new Widget(static_cast<QWidget*>(nullptr));
    else
        member = new Widget(std::forward<Arguments>(arguments)...);
    return TItem(member).Named(objectName);
}

struct TWindow {
    const char* name = nullptr; ///< Names the form unless it has a name; a dialog's is that of its configuration.
    QString title;
    QSize size;
    bool sizeGrip = false;
    const char* whatsThisButton = nullptr; ///< Its corner, such as "topRight".
};

/// Gives the form its content, and lets every label share the What's This text of its buddy. The content of a wizard
/// is `TItem(wizard).Pages({...})`.
void Build(QWidget* form, const TWindow& window, const TItem& content);

void TabOrder(std::initializer_list<QWidget*> widgets);

} // namespace Form

/// Creates the widget for a pointer member, of the member's class and with the member's name as its object name.
/// Further arguments go to the constructor.
#define CONTROL(member, ...) ::Form::Make(member, #member __VA_OPT__(, ) __VA_ARGS__)
