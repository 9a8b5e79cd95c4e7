// The margin of the text editor: marks, line numbers, change bars and fold boxes; its mouse handling; the marks; and
// the folding of brace regions with their collapsed markers.

#include "qtx/controls/text/text_edit.h"
#include "qtx/windows/help/whats_this.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>

namespace {

// Limits how many hidden lines the tooltip of a collapsed marker quotes before it ends in dots.
constexpr int kMaximumTooltipLines = 15;

// Gives null for a block that has no data yet. The unchecked cast relies on every user data object
// in this document being a TTextBlockUserData.
TTextBlockUserData* DataOf(const QTextBlock& block)
{
    return static_cast<TTextBlockUserData*>(block.userData());
}

// Creates the data on first use. The block takes ownership through setUserData, so callers must
// not delete the result.
TTextBlockUserData* EnsureData(QTextBlock& block)
{
    auto* data = DataOf(block);
    if (!data) {
        data = new TTextBlockUserData;
        block.setUserData(data);
    }
    return data;
}

int FoldKind(const QTextBlock& block)
{
    const TTextBlockUserData* data = DataOf(block);
    return data ? data->foldKind : TTextBlockUserData::NoFold;
}

// Tells whether the following line carries the brace that belongs to this one, as with a function
// header above a lone brace. It is false for the last block, because an invalid next block has no
// data.
bool BraceNext(const QTextBlock& block)
{
    return FoldKind(block.next()) == TTextBlockUserData::FoldFromPrevious && DataOf(block.next());
}

QPen BarPen(const QColor& color)
{
    return QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// Null when the document uses another kind of layout, which is why painting and measuring test the
// result first.
TTextEditDocumentLayout* TTextEdit::Layout() const
{
    return qobject_cast<TTextEditDocumentLayout*>(document()->documentLayout());
}

// Adds up the mark column, the number column, a fold column one line spacing wide and 4 pixels of
// padding. With a line spacing of 15, digits 8 wide, 120 blocks and a marked pair, that is 20 + 24
// + 15 + 4 = 63. The optional output is the mark column alone, which painting and mouse handling
// use as their boundary.
int TTextEdit::extraAreaWidth(int* markWidth) const
{
    const QFontMetrics metrics(font());
    const int ls = metrics.lineSpacing();
    int mark = ls;
    // A line with both a bookmark and a breakpoint draws the second icon shifted by a third of a
    // line, so one such pair anywhere widens the column for the whole document.
    if (const TTextEditDocumentLayout* layout = Layout(); layout && layout->markPairCount != 0)
        mark += ls / 3;
    if (markWidth)
        *markWidth = mark;
    const int digits = QString::number(std::max(1, blockCount())).size();
    return mark + ls + digits * metrics.horizontalAdvance(QLatin1Char('9')) + 4;
}

bool TTextEdit::IsFoldStart(const QTextBlock& block) const
{
    return block.isValid() && (FoldKind(block) == TTextBlockUserData::FoldHere || BraceNext(block));
}

// Gives the clickable box in margin coordinates. It must use the same offsets as PaintFoldLines,
// or clicks would miss the drawn box. With a line spacing of 16, e is 4 and the box runs from 4 to
// 12 pixels inside the fold column, both ends included.
QRect TTextEdit::foldBoxRect(const QTextBlock& block) const
{
    const int ls = QFontMetrics(font()).lineSpacing();
    const int f = extraArea->width() - ls;
    const int e = ls / 4;
    const int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    return QRect(QPoint(f + e, top + e), QPoint(f + 3 * e, top + 3 * e));
}

// Draws one line's share of the fold column: a vertical line in two halves that meet at the box
// centre, then either a box or a closing tick. A user state above 255 is taken to mean that the
// block ends inside an open region; -1 stands for no state.
void TTextEdit::PaintFoldLines(QPainter& painter, const QTextBlock& block, int top, int bottom, int f, int e)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette().color(QPalette::Text));
    const int depthBefore = block.previous().isValid() ? block.previous().userState() : -1;
    int depthAfter = block.userState();
    // Above a collapsed region the lower half must lead to what is visible next, so the depth
    // comes from the first visible block after the hidden ones. A fold that reaches the end of the
    // document gets no line below it.
    if (block.next().isValid() && !block.next().isVisible()) {
        QTextBlock visible = block.next();
        while (visible.isValid() && !visible.isVisible())
            visible = visible.next();
        depthAfter = visible.isValid() ? visible.userState() : -1;
    }
    const bool braceNext = BraceNext(block);
    const int cx = f + 2 * e;
    // The upper half also joins a brace line to its header when the header itself lies outside any
    // region.
    if (depthBefore > 255 || FoldKind(block) == TTextBlockUserData::FoldFromPrevious)
        painter.drawLine(cx, top, cx, top + 2 * e);
    if (depthAfter > 255 || (braceNext && block.next().isVisible()))
        painter.drawLine(cx, top + 2 * e, cx, bottom - 1);
    if (FoldKind(block) == TTextBlockUserData::FoldHere || braceNext) {
        painter.setBrush(palette().brush(QPalette::Window));
        painter.drawRect(QRect(QPoint(f + e, top + e), QPoint(f + 3 * e - 1, top + 3 * e - 1)));
        painter.drawLine(f + e + 2, top + 2 * e, f + 3 * e - 2, top + 2 * e);
        // The horizontal stroke alone reads as a minus; this second stroke turns it into a plus
        // while the lines below are hidden.
        if (block.next().isValid() && !block.next().isVisible())
            painter.drawLine(cx, top + e + 2, cx, top + 3 * e - 2);
    } else if (const TTextBlockUserData* data = DataOf(block)) {
        // Looks for a closing brace that has no opening brace before it on the same line. For "{
        // }" the count goes 1, then 0, and no tick is drawn; for "} }" the first brace already
        // finds the count at 0, so the line ends a region begun above.
        int open = 0;
        bool unmatchedClose = false;
        for (const TParenthesis& p : data->parentheses) {
            if (p.character == '{')
                ++open;
            else if (p.character == '}' && open-- <= 0)
                unmatchedClose = true;
        }
        if (unmatchedClose)
            painter.drawLine(cx, top + 2 * e, f + 3 * e - 1, top + 2 * e);
    }
    painter.restore();
}

// Paints the backgrounds first, then walks the blocks from the first visible one down to the
// bottom of the dirty area. Later layers cover earlier ones: bookmark, breakpoint, execution mark,
// fold lines, change bar and number.
void TTextEdit::paintExtraArea(QPaintEvent* event)
{
    QPainter painter(extraArea);
    const QPalette pal = palette();
    const QFontMetrics metrics(font());
    const int ls = metrics.lineSpacing();
    int markW = 0;
    extraAreaWidth(&markW);
    const int w = extraArea->width();
    const int f = w - ls;
    const int e = ls / 4;
    const QRect area = event->rect();

    QLinearGradient background(f - 10, 0, f, 0);
    background.setColorAt(0, pal.color(QPalette::Window));
    background.setColorAt(1, pal.color(QPalette::Base));
    painter.fillRect(area, background);
    QLinearGradient marks(0, 0, markW, 0);
    marks.setColorAt(0, pal.color(QPalette::Dark));
    marks.setColorAt(1, pal.color(QPalette::Window));
    // The huge height only means the full column; the intersection cuts it down to the area being
    // repainted.
    painter.fillRect(area.intersected(QRect(0, 0, markW, 2147483646)), marks);
    painter.setPen(BarPen(pal.color(QPalette::Window)));
    painter.drawLine(f - 1, area.top(), f - 1, area.bottom());
    painter.setRenderHint(QPainter::Antialiasing);

    const TTextEditDocumentLayout* layout = Layout();
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= area.bottom()) {
        // Hidden blocks count as zero height but still advance the number, so the numbers jump
        // across a collapsed region.
        const qreal height = block.isVisible() ? blockBoundingRect(block).height() : 0;
        const int t = int(top), bottom = int(top + height);
        if (block.isVisible() && bottom >= area.top()) {
            const QString text = QString::number(number + lineNumberBase);
            if (const TTextBlockUserData* data = DataOf(block)) {
                int shift = 0;
                if (data->bookmark) {
                    bookmarkIcon.paint(&painter, QRect(QPoint(0, t), QPoint(ls - 2, t + ls - 2)));
                    shift = ls / 3;
                }
                // A pending breakpoint uses the normal icon with a second one painted over it. The
                // shift leaves part of a bookmark on the same line in view.
                if (data->breakpoint || data->pendingBreakpoint) {
                    const QRect r(QPoint(shift, t), QPoint(shift + ls - 2, t + ls - 2));
                    breakpointIcon.paint(&painter, r);
                    if (!data->breakpoint)
                        pendingBreakpointIcon.paint(&painter, r);
                }
            }
            if (layout && number == layout->executionBlock)
                executionIcon.paint(&painter, QRect(QPoint(0, t), QPoint(markW - 1, t + ls - 1)));
            PaintFoldLines(painter, block, t, bottom, f, e);
            // A revision different from the saved one marks a changed line. Nonnegative means
            // edited since the last save and is red; negative means changed earlier but saved
            // since, as slotModificationChanged records it, and is green. The bar covers the
            // separator drawn at the same x.
            if (layout && block.revision() != layout->savedRevision) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setPen(BarPen(block.revision() >= 0 ? QColor(Qt::red) : QColor(Qt::darkGreen)));
                painter.drawLine(f - 1, t, f - 1, bottom - 1);
                painter.restore();
            }
            painter.setPen(pal.color(QPalette::HighlightedText));
            painter.drawText(QRect(QPoint(markW, t), QPoint(f - 5, t + metrics.height() - 1)), Qt::AlignRight, text);
        }
        top += height;
        block = block.next();
        ++number;
    }
}

// Handles press, hover, drag and release in the margin. A press starts one of three actions: a
// fold toggle, a line selection that sets lineSelectionAnchor, or a mark click that sets
// pendingMarkClick. Both fields hold -1 when idle, and later events are read according to them.
void TTextEdit::handleExtraAreaMouse(QMouseEvent* event)
{
    QTextCursor cursor = cursorForPosition(QPoint(0, int(std::lround(event->localPos().y()))));
    cursor.setPosition(cursor.block().position());
    int markW = 0;
    extraAreaWidth(&markW);
    const int x = int(std::lround(event->localPos().x()));
    const QTextBlock block = cursor.block();

    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (event->button() != Qt::LeftButton)
            return;
        // The fold box lies to the right of the mark column, so it has to be tested before the
        // line selection, which would otherwise take the click. The caret moves to the header
        // first, so that it does not stay in lines about to be hidden.
        if (IsFoldStart(block) && foldBoxRect(block).contains(event->pos())) {
            setTextCursor(cursor);
            toggleFold(block);
        } else if (x > markW) {
            lineSelectionAnchor = block.blockNumber();
            cursor.setPosition(block.position());
            // Selects up to the start of the next line so that the line break is included. The
            // last block has no next one, and its length counts a separator that cannot be
            // selected: at position 10 with text "abc" the length is 4 and the selection ends at
            // 13.
            cursor.setPosition(block.next().isValid() ? block.next().position() : block.position() + block.length() - 1,
                               QTextCursor::KeepAnchor);
            setTextCursor(cursor);
        } else {
            // The breakpoint is toggled only on release, and only over the same line, so dragging
            // away cancels the click.
            pendingMarkClick = block.blockNumber();
        }
        return;
    }
    if (event->type() == QEvent::MouseMove && event->buttons() == Qt::NoButton) {
        const bool hand = x <= markW || (IsFoldStart(block) && foldBoxRect(block).contains(event->pos()));
        const bool isHand = extraArea->cursor().shape() == Qt::PointingHandCursor;
        // Sets the shape only when it changes, since hover moves arrive in quick succession.
        if (hand != isHand)
            extraArea->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    // Without a line selection in progress, only the release of a mark click matters here; drags
    // from the mark column end without effect.
    if (lineSelectionAnchor == -1) {
        if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton &&
            pendingMarkClick != -1) {
            if (block.blockNumber() == pendingMarkClick) {
                const TTextBlockUserData* data = DataOf(block);
                setBreakpoint(pendingMarkClick, !(data && data->breakpoint), true);
            }
            pendingMarkClick = -1;
        }
        return;
    }
    if (event->type() == QEvent::MouseMove) {
        const QTextBlock anchor = document()->findBlockByNumber(lineSelectionAnchor);
        QTextCursor selection(document());
        // Rebuilds the selection from the anchor line on each move. On the anchor itself the whole
        // line is selected; below it, the selection runs from the anchor's start to the start of
        // the line under the pointer.
        if (block == anchor) {
            selection.setPosition(anchor.position());
            selection.setPosition(anchor.next().isValid() ? anchor.next().position()
                                                          : anchor.position() + anchor.length() - 1,
                                  QTextCursor::KeepAnchor);
        } else if (block.blockNumber() > anchor.blockNumber()) {
            selection.setPosition(anchor.position());
            selection.setPosition(block.position(), QTextCursor::KeepAnchor);
        } else {
            // When dragging upwards the fixed end lies behind the anchor line, so that line stays
            // selected. The subtraction again keeps the position inside the document when the
            // anchor is the last block.
            selection.setPosition(anchor.position() + anchor.length() - (anchor.next().isValid() ? 0 : 1));
            selection.setPosition(block.position(), QTextCursor::KeepAnchor);
        }
        const int y = int(std::lround(event->localPos().y()));
        // Outside the margin's height the timer takes over. It is not restarted while running,
        // because timerEvent sets its own interval according to the distance.
        if (y >= 0 && y <= extraArea->height())
            autoScrollTimer.stop();
        else if (!autoScrollTimer.isActive())
            autoScrollTimer.start(100, this);
        setTextCursor(selection);
        return;
    }
    // Any other event during a line selection, such as the release, ends it and the automatic
    // scrolling.
    autoScrollTimer.stop();
    lineSelectionAnchor = -1;
}

// Scrolls one step per tick while a line selection is dragged beyond the margin, with the
// direction given by the half of the margin nearer to the pointer. Other timers belong to the base
// class, which gets the event in either case.
void TTextEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == autoScrollTimer.timerId()) {
        const QPoint global = QCursor::pos();
        const QPoint local = extraArea->mapFromGlobal(global);
        const int h = extraArea->height();
        verticalScrollBar()->triggerAction(local.y() < (h - 1) / 2 ? QAbstractSlider::SliderSingleStepSub
                                                                   : QAbstractSlider::SliderSingleStepAdd);
        // A mouse held still sends no moves, so one is made up with the left button down to extend
        // the selection over the newly scrolled lines. The handler may stop the timer, hence the
        // test before restarting.
        QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        handleExtraAreaMouse(&move);
        // The distance outside the margin sets the pace, with 7 as its minimum. A margin 400 high
        // with the pointer at 440 gives a distance of 40 and 4900 / 1600 = 3 ms; at the minimum it
        // is 4900 / 49 = 100 ms. Beyond 70 pixels the division gives 0, which fires as fast as the
        // event loop allows.
        const int d = std::max(std::max(local.y(), h - 1 - local.y()) - h, 7);
        if (autoScrollTimer.isActive())
            autoScrollTimer.start(4900 / (d * d), this);
    }
    QPlainTextEdit::timerEvent(event);
}

// Rebases the change bars when the document becomes unmodified. Untouched blocks move to the new
// saved revision, and changed ones get a negative value that keeps them distinguishable.
void TTextEdit::slotModificationChanged(bool modified)
{
    if (modified)
        return;
    TTextEditDocumentLayout* layout = Layout();
    if (!layout)
        return;
    const int old = layout->savedRevision;
    layout->savedRevision = document()->revision();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // With an old saved revision of 5 and a new one of 9, a block at 5 becomes 9, while blocks
        // at 7 or -6 become -10. The extra 1 keeps the mark negative even for revision 0. Blocks
        // already negative stay so, and a later edit gives them a positive revision again.
        if (block.revision() < 0 || block.revision() != old)
            block.setRevision(-layout->savedRevision - 1);
        else
            block.setRevision(layout->savedRevision);
    }
    extraArea->update();
}

// Sets or clears a breakpoint and keeps it exclusive with a pending one. Nothing is stored or
// emitted when the state is already as asked, and clearing a block without data creates none.
void TTextEdit::setBreakpoint(int blockNumber, bool set, bool update)
{
    QTextBlock block = document()->findBlockByNumber(blockNumber);
    if (block.isValid()) {
        TTextBlockUserData* data = DataOf(block);
        if ((data || set) && !(data && data->breakpoint == set)) {
            data = EnsureData(block);
            // Clears the other kind before the new flag is stored. That order ends the mutual
            // calls, since the nested call finds this flag still unset when setting. It also
            // adjusts the pair count for the mark it removes, so replacing one kind with the other
            // on a bookmarked line leaves the count unchanged.
            setPendingBreakpoint(blockNumber, false, false);
            data->breakpoint = set;
            if (data->bookmark)
                Layout()->markPairCount += set ? 1 : -1;
            // Listeners get the displayed line number, not the zero-based block number.
            emit breakpointToggled(blockNumber + lineNumberBase, set);
        }
    }
    // Nested calls pass false, so the outer call does the width and repaint once, after the pair
    // count has settled.
    if (update) {
        slotUpdateExtraAreaWidth();
        extraArea->update();
    }
}

// Mirrors setBreakpoint but emits nothing for the pending state itself; a real breakpoint removed
// on the way is still announced by the nested call.
void TTextEdit::setPendingBreakpoint(int blockNumber, bool set, bool update)
{
    QTextBlock block = document()->findBlockByNumber(blockNumber);
    if (block.isValid()) {
        TTextBlockUserData* data = DataOf(block);
        if ((data || set) && !(data && data->pendingBreakpoint == set)) {
            data = EnsureData(block);
            setBreakpoint(blockNumber, false, false);
            data->pendingBreakpoint = set;
            if (data->bookmark)
                Layout()->markPairCount += set ? 1 : -1;
        }
    }
    if (update) {
        slotUpdateExtraAreaWidth();
        extraArea->update();
    }
}

void TTextEdit::slotToggleBreakpoint()
{
    const TTextBlockUserData* data = DataOf(textCursor().block());
    setBreakpoint(textCursor().blockNumber(), !(data && data->breakpoint), true);
}

void TTextEdit::slotTogglePendingBreakpoint()
{
    const TTextBlockUserData* data = DataOf(textCursor().block());
    setPendingBreakpoint(textCursor().blockNumber(), !(data && data->pendingBreakpoint), true);
}

void TTextEdit::slotToggleBookmark()
{
    QTextBlock block = textCursor().block();
    TTextBlockUserData* data = DataOf(block);
    const bool value = !(data && data->bookmark);
    if ((data || value) && !(data && data->bookmark == value)) {
        data = EnsureData(block);
        data->bookmark = value;
        // Keeps markPairCount equal to the number of blocks that hold a bookmark together with
        // either kind of breakpoint, which extraAreaWidth depends on.
        if (data->breakpoint || data->pendingBreakpoint)
            Layout()->markPairCount += value ? 1 : -1;
    }
    slotUpdateExtraAreaWidth();
    extraArea->update();
}

// Marks the caret's line as the one being executed, then puts the caret at its start, which also
// drops a selection.
void TTextEdit::slotSetExecutionBlock()
{
    QTextCursor cursor = textCursor();
    Layout()->executionBlock = cursor.blockNumber();
    extraArea->update();
    cursor.setPosition(cursor.block().position());
    setTextCursor(cursor);
}

void TTextEdit::slotToggleBlockVisible()
{
    toggleFold(textCursor().block());
}

// Collapses or expands the region that starts at this block. It finds the brace that stays open on
// its line, asks ForwardMatch for the partner and switches the blocks between them; other blocks
// are ignored.
void TTextEdit::toggleFold(const QTextBlock& block)
{
    if (!IsFoldStart(block))
        return;
    // Changing the visibility of blocks does not redo the layout by itself, so the whole document
    // is marked dirty and both widgets are repainted.
    const auto relayout = [this] {
        document()->markContentsDirty(0, document()->characterCount());
        viewport()->update();
        extraArea->update();
    };
    const bool expanded = block.next().isVisible();
    QTextBlock brace = FoldKind(block) == TTextBlockUserData::FoldHere ? block : block.next();
    const TTextBlockUserData* data = DataOf(brace);
    int candidate = -1;
    if (data) {
        int depth = 0;
        // Finds the outermost brace left open on the line. In "} else {" the first brace resets
        // the candidate and the second becomes it. A line whose last entry is a closing brace
        // opens nothing that could be folded.
        for (int i = 0; i < data->parentheses.size(); ++i) {
            const TParenthesis& p = data->parentheses[i];
            if (p.character == '}') {
                if (i == data->parentheses.size() - 1) {
                    relayout();
                    return;
                }
                candidate = -1;
                depth = std::max(0, depth - 1);
            } else if (p.character == '{') {
                if (depth == 0)
                    candidate = p.position;
                ++depth;
            }
        }
    }
    if (candidate < 0) {
        relayout();
        return;
    }
    QTextCursor cursor(document());
    cursor.setPosition(brace.position() + candidate);
    if (ForwardMatch(cursor) == kMatch) {
        // The selection ends just behind the closing brace, so one position back lies in its
        // block.
        QTextBlock closing = document()->findBlock(cursor.selectionEnd() - 1);
        // The range begins after the header, so a brace on its own line is hidden too. When
        // expanding, nested collapsed regions inside the range open as well.
        for (QTextBlock b = block.next(); b.isValid() && b.position() < closing.position(); b = b.next())
            b.setVisible(!expanded);
        const int after = cursor.selectionEnd() - closing.position();
        const QString rest = closing.text().mid(after).trimmed();
        auto* braceData = EnsureData(brace);
        // The closing line is hidden only when nothing but a semicolon follows the brace: "};"
        // disappears, while "} else {" stays visible. The flag tells MarkerText whether to show
        // the closing brace inside the marker.
        if (rest.isEmpty() || rest == ";") {
            closing.setVisible(!expanded);
            braceData->closingLineFolded = true;
        } else {
            braceData->closingLineFolded = false;
        }
    } else if (!expanded) {
        // If the braces no longer match, for instance after an edit, the hidden run below is shown
        // anyway, so that its text stays reachable.
        for (QTextBlock b = block.next(); b.isValid() && !b.isVisible(); b = b.next())
            b.setVisible(true);
    }
    relayout();
}

// Places the marker behind the last wrapped line of the block, with a width that fits the longest
// usual text. Painting and hit testing share it so that the clickable area is the drawn one.
QRect TTextEdit::MarkerRect(const QTextBlock& block, qreal top) const
{
    const QTextLayout* layout = block.layout();
    const QTextLine line = layout->lineAt(std::max(0, layout->lineCount() - 1));
    const QRectF natural = line.naturalTextRect();
    const int left = int(natural.x() + contentOffset().x() + natural.width() - 1 + 8);
    return QRect(left, int(top + natural.y()), QFontMetrics(font()).horizontalAdvance(" {...}; "),
                 int(natural.height()) - 1);
}

// Builds the marker text and reports the last hidden block, so that the caller can skip the run.
// The next block must be hidden. A header above its own brace line gives "{...}", a header ending
// in the brace gives "...}", and a closing "};" adds the semicolon.
QString TTextEdit::MarkerText(const QTextBlock& block, QTextBlock& lastHidden) const
{
    QString text = "...";
    QTextBlock brace = block;
    if (FoldKind(block) != TTextBlockUserData::FoldHere && BraceNext(block)) {
        const QString next = block.next().text().trimmed();
        if (!next.isEmpty())
            text.prepend(next[0]);
        brace = block.next();
    }
    lastHidden = block.next();
    while (lastHidden.next().isValid() && !lastHidden.next().isVisible())
        lastHidden = lastHidden.next();
    if (const TTextBlockUserData* data = DataOf(brace); data && data->closingLineFolded) {
        QString last = lastHidden.text().trimmed();
        if (last.endsWith(';')) {
            last.chop(1);
            last = last.trimmed();
            if (!last.isEmpty())
                text += last.back();
            text += ';';
        } else if (!last.isEmpty()) {
            text += last.back();
        }
    }
    return text;
}

void TTextEdit::paintEvent(QPaintEvent* event)
{
    // The base class paints the text first; the markers then go on top in the space behind each
    // header.
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal height = block.isVisible() ? blockBoundingRect(block).height() : 0;
        if (block.isVisible() && block.next().isValid() && !block.next().isVisible()) {
            QRect marker = MarkerRect(block, top);
            painter.drawRect(marker.adjusted(0, 0, 0, -1));
            QTextBlock last;
            painter.drawText(marker, Qt::AlignCenter, MarkerText(block, last));
            top += height;
            block = last.next();
            continue;
        }
        top += height;
        block = block.next();
    }
}

// Walks the blocks as paintEvent does and returns the header whose marker contains the point, or
// an invalid block. Both output pointers may be null and are written only on a hit.
QTextBlock TTextEdit::collapsedMarkerAt(const QPoint& point, QString* tooltip, QRect* rect) const
{
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid() && top <= viewport()->height()) {
        const qreal height = block.isVisible() ? blockBoundingRect(block).height() : 0;
        if (block.isVisible() && top + height >= 0 && block.next().isValid() && !block.next().isVisible()) {
            const QRect marker = MarkerRect(block, top);
            if (marker.contains(point)) {
                if (rect)
                    *rect = marker;
                if (tooltip) {
                    QString text;
                    int count = 0;
                    QTextBlock hidden = block.next();
                    for (; hidden.isValid() && !hidden.isVisible() && count < kMaximumTooltipLines;
                         hidden = hidden.next(), ++count)
                        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + hidden.text();
                    if (count == kMaximumTooltipLines)
                        text += "\n...";
                    *tooltip = text;
                }
                return block;
            }
            QTextBlock last = block.next();
            while (last.next().isValid() && !last.next().isVisible())
                last = last.next();
            top += height;
            block = last.next();
            continue;
        }
        top += height;
        block = block.next();
    }
    return QTextBlock();
}

// Tooltip requests end here even without a marker under the pointer. The rectangle passed along
// makes the tip vanish once the pointer leaves the marker.
bool TTextEdit::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !InWhatsThisMode()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        QRect rect;
        if (collapsedMarkerAt(help->pos(), &text, &rect).isValid())
            QToolTip::showText(help->globalPos(), text, viewport(), rect);
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void TTextEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        const bool marker = collapsedMarkerAt(event->pos(), nullptr, nullptr).isValid();
        viewport()->setCursor(marker ? Qt::PointingHandCursor : Qt::IBeamCursor);
        return;
    }
    QPlainTextEdit::mouseMoveEvent(event);
}

void TTextEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QTextBlock block = collapsedMarkerAt(event->pos(), nullptr, nullptr);
        if (block.isValid()) {
            // A marker exists only above hidden lines, so the toggle expands them. The press still
            // goes on to the base class, which places the caret.
            toggleFold(block);
            viewport()->setCursor(Qt::IBeamCursor);
        }
    }
    QPlainTextEdit::mousePressEvent(event);
}
