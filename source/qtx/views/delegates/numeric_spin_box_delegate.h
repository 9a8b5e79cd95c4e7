#pragma once

#include "qtx/views/delegates/html_item_delegate.h"

class TAbstractNumericSpinBox;
class TModelEditorHandler;

/// The base of the numeric cell editors. It sets a numeric spin box up from the cell's range roles, streams the live
/// value to a model that asks for it, gives the model back the value from before editing when the edit is cancelled,
/// makes the editor wide enough for its widest text, and can turn the cell's icon into a menu button. Derived
/// delegates create the spin box and call SetUpEditor. A child of its view; main thread.
class TNumericSpinBoxDelegate : public THtmlItemDelegate {
    Q_OBJECT

public:
    explicit TNumericSpinBoxDelegate(QAbstractItemView* view);
    ~TNumericSpinBoxDelegate() override;

    /// Called by createEditor once the spin box is made and configured.
    void SetUpEditor(TAbstractNumericSpinBox* editor, const QModelIndex& index) const;
    /// Gives an editor the application's palette in place of the view's, which it would otherwise inherit.
    static void UseApplicationPalette(QWidget* editor);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    bool m_interpretWhileTyping = false;
    bool m_menuOnIcon = false;

signals:
    void signalNewValue(double value);
    void signalCreatedEditor(QModelIndex index, TAbstractNumericSpinBox* editor) const;
    void signalMenuRequest(QModelIndex index);

public slots:
    void _EditorDestroyed(QObject* editor);
    void _CloseEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);

private:
    mutable TModelEditorHandler* m_handler = nullptr;
    mutable double m_valueBeforeEditing = 0.0;
};
