#pragma once

#include "qtx/views/delegates/html_item_delegate.h"

#include <QHash>
#include <QPointer>

#include <memory>

class TAbstractContextData;
class TLineEdit;
struct TLineEditMenuGerm;
using TAbstractContextDataPtr = std::shared_ptr<TAbstractContextData>;
using FLineEditMenuParts = int;

/// Edits text cells with our edit box. Writes only a changed text, and keeps the texts typed into a cell in the
/// history that the dialog remembers for the view and the editor's object name. Offers the dialog's text
/// variables in the editor's menu when it holds context data. A child of its view; main thread.
class TLineEditItemDelegate : public THtmlItemDelegate {
    Q_OBJECT

public:
    TLineEditItemDelegate(QAbstractItemView* view, const TAbstractContextDataPtr& contextData);
    ~TLineEditItemDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    bool m_canVariable = true;

signals:
    /// A receiver writes the new editor's object name into `name`.
    void signalWantObjectName(QAbstractItemView* view, QModelIndex index, QString& name) const;

public slots:
    void _GrabContextData(TLineEdit* le, TLineEditMenuGerm* germ, TAbstractContextDataPtr* ppContextData,
                          QObject** ppActionTarget, FLineEditMenuParts* parts);

private:
    TAbstractContextDataPtr m_contextData;
    mutable QString m_startingText;
    mutable QPointer<TLineEdit> m_editor;
};

/// Edits with an input mask, such as the ISRC mask ">AA-NNN-99-99999;_".
class TMaskEditItemDelegate : public THtmlItemDelegate {
public:
    TMaskEditItemDelegate(QAbstractItemView* view, const QString& inputMask);
    ~TMaskEditItemDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QString m_inputMask;
};

/// Marks rows with a coloured strip at the right edge of their cells, and leaves a text being edited alone when
/// the model announces the same text.
class TColorHintItemDelegate : public QStyledItemDelegate {
public:
    explicit TColorHintItemDelegate(QAbstractItemView* view);
    ~TColorHintItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

    QHash<int, QColor> m_rowColors;
};
