#pragma once

#include <QCache>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QTextDocument;

/// The root of our delegates. With `m_html` on it draws a cell's display text as rich text, in one line, through a
/// cache of laid-out documents; with it off it paints and sizes like QStyledItemDelegate. A child of its view.
class THtmlItemDelegate : public QStyledItemDelegate {
public:
    explicit THtmlItemDelegate(QAbstractItemView* view);
    ~THtmlItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The laid-out document of an HTML text; the cache keeps the 300 used last.
    QTextDocument* GetDocument(const QString& html) const;

    QString m_styleSheet;
    bool m_html = false;

protected:
    QAbstractItemView* m_view;

private:
    mutable QCache<QString, QTextDocument> m_documents;
};
