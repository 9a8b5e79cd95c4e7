/*
 * Parses and lays out HTML once, keeps the resulting documents in a cache, and paints from them.
 * DrawRichText fetches its document through GetCachedTextDocument, so text that is drawn again
 * skips the parsing.
 */
#include "qtx/style/painting/rich_text.h"

#include "qtx/style/painting/painter_state.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QCoreApplication>
#include <QTextDocument>

namespace {

constexpr int kMaxDocuments = 100;
constexpr int kUnwrappedWidth = 3000;

QCache<QString, QTextDocument>& Documents()
{
    static QCache<QString, QTextDocument> documents(kMaxDocuments);
    return documents;
}

} // namespace

QTextDocument& GetCachedTextDocument(const QString& html, const QString& styleSheet)
{
    if (QTextDocument* cached = Documents().object(html))
        return *cached;

    // Documents hold fonts, which must not outlive the application object.
    if (Documents().isEmpty())
        qAddPostRoutine([] { Documents().clear(); });

    auto* document = new QTextDocument;
    document->setUndoRedoEnabled(false);
    // The style sheet has to be set before setHtml, because it does not affect content that is
    // already there.
    if (!styleSheet.isEmpty())
        document->setDefaultStyleSheet(styleSheet);
    // So wide a page keeps ordinary lines from wrapping, while idealWidth() still reports the
    // width the text really uses, which centring needs.
    document->setTextWidth(kUnwrappedWidth);
    document->setHtml(html);
    // The cache owns the document from here on and deletes it when it drops it.
    Documents().insert(html, document);
    return *document;
}

void DrawRichText(QPainter& painter, const QRect& rect, const QPalette& palette, int flags, const QString& html,
                  const QString& styleSheet)
{
    QTextDocument& document = GetCachedTextDocument(html, styleSheet);
    QPoint origin = rect.topLeft();
    if (flags & Qt::AlignHCenter)
        origin += QPoint((rect.width() - int(document.idealWidth())) / 2,
                         (rect.height() - int(document.size().height())) / 2);

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette;
    // The clip starts at zero because the painter is moved to the origin before drawing.
    context.clip = QRect(QPoint(), rect.size());

    const TScopedPainterState saved(painter);
    painter.translate(origin);
    painter.setClipRect(context.clip);
    document.documentLayout()->draw(&painter, context);
}
