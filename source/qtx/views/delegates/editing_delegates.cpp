/*
 * Supplies the editors for text cells and a delegate that marks rows with a colour. For
 * TLineEditItemDelegate the order of calls matters: createEditor names the editor and loads its
 * history, setEditorData remembers the text it starts with, and setModelData compares against that
 * text before it writes to the model and the history. The mask delegate adjusts the editor that Qt
 * creates, and the colour delegate paints over the finished cell.
 */
#include "qtx/views/delegates/editing_delegates.h"

#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/dialog_base.h"
#include "qtx/views/item_roles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kMaskEditMinimumWidth = 100;
constexpr int kColorHintWidth = 5;

TDialogBase* DialogOf(const QWidget* widget)
{
    // Null when the window is not a TDialogBase; the editors then work without a stored history.
    return widget ? dynamic_cast<TDialogBase*>(widget->window()) : nullptr;
}

} // namespace

TLineEditItemDelegate::TLineEditItemDelegate(QAbstractItemView* view, const TAbstractContextDataPtr& contextData)
    : THtmlItemDelegate(view), m_contextData(contextData)
{
}

TLineEditItemDelegate::~TLineEditItemDelegate() = default;

QWidget* TLineEditItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex& index) const
{
    auto* editor = new TLineEdit(parent);
    m_editor = editor;
    // Set explicitly so that the editor does not take over colours given to the view.
    editor->setPalette(QApplication::palette());
    QString name;
    // The receiver writes through a reference to a local, so it must be connected directly; a
    // queued call would come too late. The name has to be known before the next step because it is
    // part of the history's key.
    emit signalWantObjectName(m_view, index, name);
    editor->setObjectName(name);
    if (const TDialogBase* dialog = DialogOf(parent))
        editor->SetHistory(dialog->GetCellHistory(m_view->objectName(), name));
    editor->SetEraseButton(true);
    editor->SetHintButton(true);
    editor->SetCanVariable(m_canVariable);
    // String-based connections are matched at run time, so both signatures must stay exactly as
    // the signal and the slot are declared, or the menu gets no context data.
    if (m_contextData)
        connect(editor,
                SIGNAL(signalWantLineEditMenuGerm(TLineEdit*, TLineEditMenuGerm*, TAbstractContextDataPtr*, QObject**,
                                                  FLineEditMenuParts*)),
                this,
                SLOT(_GrabContextData(TLineEdit*, TLineEditMenuGerm*, TAbstractContextDataPtr*, QObject**,
                                      FLineEditMenuParts*)));
    return editor;
}

void TLineEditItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* lineEdit = qobject_cast<TLineEdit*>(editor);
    if (!index.model() || !lineEdit)
        return;
    // The view calls this again when the model announces a change to the cell being edited, which
    // moves the starting text to the new value. There is one such text per delegate, for the
    // editor filled last.
    m_startingText = index.data(Qt::EditRole).toString();
    lineEdit->SetText(m_startingText, 1, true, true);
}

void TLineEditItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* lineEdit = qobject_cast<TLineEdit*>(editor);
    if (!lineEdit)
        return;
    // Reads the text from the inner line edit if there is one, else from the label, else takes it
    // as empty.
    const QString text = lineEdit->GetLineEdit() ? lineEdit->GetText()
                         : lineEdit->GetLabel()  ? lineEdit->GetLabel()->text()
                                                 : QString();
    // Leaving the editor without a change causes neither a model write nor a history entry.
    if (text == m_startingText)
        return;
    model->setData(index, text, Qt::EditRole);
    lineEdit->UpdateHistory();
    // Stored under the same view name and editor name that createEditor reads, so neither name may
    // change while the editor is open.
    if (TDialogBase* dialog = DialogOf(lineEdit))
        dialog->SetCellHistory(m_view->objectName(), lineEdit->objectName(), lineEdit->GetHistory());
}

// Answers the edit's request for its menu by writing through the two pointers, which must not be
// null. The caller gets a share in the context data. Without context data both stay untouched.
void TLineEditItemDelegate::_GrabContextData(TLineEdit* le, TLineEditMenuGerm*, TAbstractContextDataPtr* ppContextData,
                                             QObject** ppActionTarget, FLineEditMenuParts*)
{
    if (!m_contextData)
        return;
    *ppContextData = m_contextData;
    *ppActionTarget = le;
}

TMaskEditItemDelegate::TMaskEditItemDelegate(QAbstractItemView* view, const QString& inputMask)
    : THtmlItemDelegate(view), m_inputMask(inputMask)
{
}

TMaskEditItemDelegate::~TMaskEditItemDelegate() = default;

QWidget* TMaskEditItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor)
        editor->setPalette(QApplication::palette());
    // Qt picks the editor by the type of the cell's value, so a number may get a spin box; the
    // mask applies only to a line edit.
    if (auto* lineEdit = qobject_cast<QLineEdit*>(editor)) {
        lineEdit->setInputMask(m_inputMask);
        lineEdit->setMinimumWidth(kMaskEditMinimumWidth);
    }
    return editor;
}

bool TMaskEditItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    // The same convention as in TClickItemDelegate: a value equal to 0 under this role means that
    // a double click opens the editor.
    if (event->type() == QEvent::MouseButtonDblClick && index.data(kRoleDoubleClick) == QVariant(0))
        m_view->edit(index);
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

TColorHintItemDelegate::TColorHintItemDelegate(QAbstractItemView* view) : QStyledItemDelegate(view) {}

TColorHintItemDelegate::~TColorHintItemDelegate() = default;

void TColorHintItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // The cell is painted first, as its background would otherwise cover the strip.
    QStyledItemDelegate::paint(painter, option, index);
    // Colours belong to row numbers, not to items. Whoever sorts or inserts rows has to update the
    // table and repaint the view.
    const auto found = m_rowColors.constFind(index.row());
    if (found == m_rowColors.cend() || option.rect.height() <= 0)
        return;
    const QRect& cell = option.rect;
    // For a cell whose right() is 99 the strip covers 95 to 99.
    painter->fillRect(QRect(cell.right() - kColorHintWidth + 1, cell.top(), kColorHintWidth, cell.height()), *found);
}

void TColorHintItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Setting the text again would move the cursor and drop the selection while the user types.
    if (auto* lineEdit = qobject_cast<QLineEdit*>(editor); lineEdit && lineEdit->text() == index.data(Qt::EditRole))
        return;
    QStyledItemDelegate::setEditorData(editor, index);
}
