/*
 * Paints and measures cells whose text is HTML. Both paint and sizeHint let the style handle the
 * cell without its text and take the text from the document that GetDocument caches, so a hint and
 * the drawing that follows use the same layout.
 */
#include "qtx/views/delegates/html_item_delegate.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

namespace {

constexpr int kCachedDocuments = 300;
/// Wide enough that a cell's text never wraps.
constexpr int kDocumentWidth = 3000;

QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

THtmlItemDelegate::THtmlItemDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), m_view(view), m_documents(kCachedDocuments)
{
}

THtmlItemDelegate::~THtmlItemDelegate() = default;

// The cache owns the document, and a later call with another text may delete it, so use the
// pointer at once and do not keep it. The key is the text alone: a change to m_styleSheet does not
// reach documents already cached.
QTextDocument* THtmlItemDelegate::GetDocument(const QString& html) const
{
    if (QTextDocument* document = m_documents.object(html))
        return document;
    auto* document = new QTextDocument;
    document->setUndoRedoEnabled(false);
    // A default style sheet affects only HTML set after it, so it has to come before setHtml.
    if (!m_styleSheet.isEmpty())
        document->setDefaultStyleSheet(m_styleSheet);
    document->setTextWidth(kDocumentWidth);
    document->setHtml(html);
    // Each document costs 1, which makes the cache's cost limit a plain count.
    m_documents.insert(html, document, 1);
    return document;
}

void THtmlItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_html) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.showDecorationSelected = true;
    painter->save();
    const QString text = item.text;
    // The style draws background, icon and selection, but would show the markup as plain text. The
    // text is put back afterwards because the style needs it to find the text's rectangle.
    item.text.clear();
    QStyle* style = StyleOf(item);
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, m_view);
    item.text = text;

    QAbstractTextDocumentLayout::PaintContext context;
    // Draws no text cursor.
    context.cursorPosition = -1;
    context.palette = item.palette;
    // Uses the active colours even in a window without focus. Colours set in the HTML itself still
    // win.
    if (item.state & QStyle::State_Selected)
        context.palette.setColor(QPalette::Text, item.palette.color(QPalette::Active, QPalette::HighlightedText));
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, m_view);
    painter->translate(textRect.topLeft());
    const QRect clip(0, 0, textRect.width(), textRect.height());
    painter->setClipRect(clip);
    context.clip = clip;
    GetDocument(text)->documentLayout()->draw(painter, context);
    painter->translate(-textRect.topLeft());
    painter->restore();
}

QSize THtmlItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_html)
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.showDecorationSelected = true;
    const QTextDocument* document = GetDocument(item.text);
    item.text.clear();
    const QSize size = StyleOf(item)->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(-1, -1), m_view);
    // idealWidth is the width that the text really needs, whereas the document's own width is the
    // 3000 it was laid out with. A style size of 24 x 20 with a text of 150.7 x 17 gives 174 x 20.
    return {size.width() + int(document->idealWidth()), std::max(size.height(), int(document->size().height()))};
}
