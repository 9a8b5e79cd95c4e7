/*
 * Sets up a spin box as a cell editor and moves values between it, the cell and a model that wants
 * them live. SetUpEditor asks the index for a TModelEditorHandler and keeps it, with the value
 * from before editing, in the delegate; _EditorDestroyed and _CloseEditor later work from that
 * state. There is one such state per delegate, so it belongs to the editor set up last.
 */
#include "qtx/views/delegates/numeric_spin_box_delegate.h"

#include "qtx/controls/numeric/abstract_numeric_spin_box.h"
#include "qtx/views/delegates/model_editor_handler.h"
#include "qtx/views/item_roles.h"
#include "qtx/views/models/model_helpers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace {

/// The model behind a proxy, which the live values go to.
const QAbstractItemModel* SourceModel(const QModelIndex& index)
{
    if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model()))
        return proxy->sourceModel();
    return index.model();
}

QModelIndex SourceIndex(const QModelIndex& index)
{
    if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model()))
        return proxy->mapToSource(index);
    return index;
}

/// Opens the protected style option of a spin box to the geometry.
class TSpinBoxOptionReader : public TAbstractNumericSpinBox {
public:
    // Naming the member through this derived class satisfies protected access, while the member
    // pointer keeps the type of the base that declares it, so it applies to a box that is no
    // TSpinBoxOptionReader.
    static QStyleOptionSpinBox OptionOf(const TAbstractNumericSpinBox* box)
    {
        QStyleOptionSpinBox option;
        (box->*&TSpinBoxOptionReader::initStyleOption)(&option);
        return option;
    }
};

} // namespace

TNumericSpinBoxDelegate::TNumericSpinBoxDelegate(QAbstractItemView* view) : THtmlItemDelegate(view) {}

TNumericSpinBoxDelegate::~TNumericSpinBoxDelegate() = default;

void TNumericSpinBoxDelegate::SetUpEditor(TAbstractNumericSpinBox* editor, const QModelIndex& index) const
{
    connect(editor, &TAbstractNumericSpinBox::signalNewValue, this, &TNumericSpinBoxDelegate::signalNewValue);
    emit signalCreatedEditor(index, editor);

    // The void* must have been made from a TModelEditorHandler*: the handler is a second base of
    // the model, so the model's own address would differ.
    m_handler = static_cast<TModelEditorHandler*>(GetIndexPointer(index));
    if (!m_handler)
        return;
    // A refusal clears the handler, so the later slots find nothing to notify or revert.
    if (!m_handler->PrepareEditor(editor, SourceIndex(index), &m_valueBeforeEditing)) {
        m_handler = nullptr;
        return;
    }
    auto* model = const_cast<QAbstractItemModel*>(SourceModel(index));
    // The model is known here only as QAbstractItemModel, which has no _newValue, so the slot is
    // looked up by name at run time.
    connect(editor, SIGNAL(signalNewValue(double)), model, SLOT(_newValue(double)));
    connect(editor, &QObject::destroyed, this, &TNumericSpinBoxDelegate::_EditorDestroyed);
    // The sender is this delegate, not the editor; without UniqueConnection each further editor
    // would add a connection and a cancel would send the old value repeatedly.
    connect(this, &QAbstractItemDelegate::closeEditor, this, &TNumericSpinBoxDelegate::_CloseEditor,
            Qt::UniqueConnection);
}

void TNumericSpinBoxDelegate::UseApplicationPalette(QWidget* editor)
{
    QPalette palette = QApplication::palette();
    // Every role counts as set, so that nothing comes from the view.
    palette.resolve(~0u);
    editor->setPalette(palette);
}

void TNumericSpinBoxDelegate::_EditorDestroyed(QObject*)
{
    if (m_handler)
        m_handler->EditorGone();
}

void TNumericSpinBoxDelegate::_CloseEditor(QWidget*, QAbstractItemDelegate::EndEditHint hint)
{
    // Qt gives RevertModelCache when an edit is cancelled. If the cell held 3.0 and live values
    // reached 7.5, the receiver gets 3.0 back before this call returns.
    if (hint == QAbstractItemDelegate::RevertModelCache && m_handler && m_handler->m_receiver)
        QMetaObject::invokeMethod(m_handler->m_receiver, "_newValue", Qt::DirectConnection,
                                  Q_ARG(double, m_valueBeforeEditing));
}

void TNumericSpinBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<TAbstractNumericSpinBox*>(editor);
    // kRoleMinimum gates the whole load: without it range, default and value of the box stay as
    // they are. A model that answers it must answer kRoleMaximum too, since an invalid variant
    // reads as 0.
    if (const QVariant minimum = index.data(kRoleMinimum); minimum.isValid()) {
        const double low = minimum.toDouble();
        const double high = index.data(kRoleMaximum).toDouble();
        if (low != box->min || high != box->max) {
            box->min = low;
            box->max = high;
            box->UpdateEditMask();
            const double value = box->GetCurrentValue();
            if (value < low)
                box->SetValue(low);
            else if (value > high)
                box->SetValue(high);
        }
        if (const QVariant byDefault = index.data(kRoleDefaultValue); byDefault.isValid()) {
            box->defaultValue = byDefault.toDouble();
            box->hasDefault = true;
        }
        // Loading the cell's value is no edit, so signalNewValue must not carry it to the model.
        const QSignalBlocker blocker(box);
        box->SetValue(index.data(Qt::EditRole).toDouble());
    }
    box->SelectPreferredSection();
}

void TNumericSpinBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = static_cast<TAbstractNumericSpinBox*>(editor);
    box->_CommitData();
    model->setData(index, box->GetValue(), Qt::EditRole);
    box->emitSignals = false;
}

void TNumericSpinBoxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                   const QModelIndex&) const
{
    auto* box = static_cast<TAbstractNumericSpinBox*>(editor);
    const QStyleOptionSpinBox spin = TSpinBoxOptionReader::OptionOf(box);
    QStyle* style = box->style();
    const QRect frame = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxFrame, box);
    const QRect field = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField, box);
    const QRect text = box->fontMetrics().boundingRect(box->GetSizeHintText());

    const QRect& cell = option.rect;
    // Frame 80 by 24, field 60 by 18, text 90 by 14 and a cell of 100 by 20 at 0,0 give a width of
    // max(110, 100) = 110 and a margin of (6 + 2) / 2 = 4, so the editor spans -4,-4 to 109,23.
    // Text at least as high as the cell sets the bottom in its place.
    const int width = std::max(frame.width() - field.width() + text.width(), cell.width());
    const int margin = (frame.height() - field.height() + 2) / 2;
    const int bottom = (text.height() < cell.height() ? cell.bottom() : cell.top() + text.height() - 1) + margin;
    editor->setGeometry(
        QRect(QPoint(cell.left() - margin, cell.top() - margin), QPoint(cell.left() + width - 1, bottom)));
}

bool TNumericSpinBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index)
{
    if (!index.model() || !(index.flags() & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // On an editable cell with an icon, a left press opens the menu only in the first 20 pixels:
    // with the cell's left at 50, x 65 does and x 75 goes to the base. Returning true tells the
    // view that the press is handled, so it starts no edit.
    if (press && m_menuOnIcon) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            emit signalMenuRequest(index);
            return true;
        }
        if (!index.data(Qt::DecorationRole).isValid())
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // The press is in viewport coordinates, as the cell's rectangle.
        if ((index.flags() & Qt::ItemIsEditable) && mouse->pos().x() - option.rect.left() >= 20)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        emit signalMenuRequest(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
