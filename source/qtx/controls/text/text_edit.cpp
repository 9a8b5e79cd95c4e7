/*
 * Implements an editor's margin, current-line highlight, bracket matching and indentation keys. A
 * cursor move runs slotCursorPositionChanged, which resets the extra selections to the current
 * line and starts a timer; when it fires, matchParentheses adds the bracket marks to them. The
 * brackets come from setBlockParentheses, which stores them in each block's user data, where the
 * two match functions read them. The margin widget holds no logic and passes painting and mouse
 * events to the editor. Keys that change text work on a copy of the cursor and set it back, and
 * automatic indentation goes through reindentBlock, which is empty here.
 */
#include "qtx/controls/text/text_edit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

// A closing character other than these three fits any opening one.
bool Fits(QChar opening, QChar closing)
{
    if (closing == ')')
        return opening == '(';
    if (closing == ']')
        return opening == '[';
    if (closing == '}')
        return opening == '{';
    return true;
}

// Gives null for missing data and for an empty list alike, so callers need one test. An invalid
// block yields null too, which MatchBackward relies on when it steps past the document's start.
// The cast requires the blocks' user data to be TTextBlockUserData and nothing else.
const QList<TParenthesis>* ParenthesesOf(const QTextBlock& block)
{
    const auto* data = static_cast<const TTextBlockUserData*>(block.userData());
    return data && !data->parentheses.isEmpty() ? &data->parentheses : nullptr;
}

} // namespace

TTextBlockUserData::~TTextBlockUserData() = default;

void setBlockParentheses(QTextBlock& block, const QList<TParenthesis>& parentheses)
{
    auto* data = static_cast<TTextBlockUserData*>(block.userData());
    // Clears just the brackets, because the same object also holds the line's breakpoint, bookmark
    // and fold state.
    if (parentheses.isEmpty()) {
        if (data)
            data->parentheses.clear();
        return;
    }
    if (!data) {
        data = new TTextBlockUserData;
        block.setUserData(data);
    }
    data->parentheses = parentheses;
}

TTextEditDocumentLayout::TTextEditDocumentLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QRectF TTextEditDocumentLayout::blockBoundingRect(const QTextBlock& block) const
{
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

TextEditExtraArea::TextEditExtraArea(TTextEdit* edit) : QWidget(edit), m_edit(edit)
{
    setAutoFillBackground(true);
    setAttribute(Qt::WA_MouseTracking);
}

QSize TextEditExtraArea::sizeHint() const
{
    return {m_edit->extraAreaWidth(), 0};
}

void TextEditExtraArea::paintEvent(QPaintEvent* event)
{
    m_edit->paintExtraArea(event);
}

void TextEditExtraArea::mousePressEvent(QMouseEvent* event)
{
    m_edit->handleExtraAreaMouse(event);
}

void TextEditExtraArea::mouseMoveEvent(QMouseEvent* event)
{
    m_edit->handleExtraAreaMouse(event);
}

void TextEditExtraArea::mouseReleaseEvent(QMouseEvent* event)
{
    m_edit->handleExtraAreaMouse(event);
}

// Sends the event to the viewport so that the wheel scrolls the text when the pointer is over the
// margin.
void TextEditExtraArea::wheelEvent(QWheelEvent* event)
{
    QCoreApplication::sendEvent(m_edit->viewport(), event);
}

TTextEdit::TTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    viewport()->setAttribute(Qt::WA_MouseTracking);
    auto* layout = new TTextEditDocumentLayout(document());
    document()->setDocumentLayout(layout);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TTextEdit::slotUpdateExtraAreaWidth);
    connect(this, &QPlainTextEdit::modificationChanged, this, &TTextEdit::slotModificationChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TTextEdit::slotCursorPositionChanged);
    extraArea = new TextEditExtraArea(this);
    // Connected only once extraArea exists, because slotUpdateRequest uses it without a test. In
    // the same way, the timer has to be made before slotCursorPositionChanged is called below.
    connect(this, &QPlainTextEdit::updateRequest, this, &TTextEdit::slotUpdateRequest);

    lineNumberBase = 1;
    rangeHighlight = true;
    matchFormat.setForeground(QBrush(Qt::red));
    mismatchFormat.setBackground(QBrush(Qt::magenta));
    rangeFormat.setBackground(QBrush(QColor(180, 238, 180)));

    parenthesisTimer = new QTimer(this);
    parenthesisTimer->setSingleShot(true);
    connect(parenthesisTimer, &QTimer::timeout, this, &TTextEdit::matchParentheses);

    // Virtual calls in a constructor run this class's own versions, so a subclass's margin width
    // takes effect only at a later update.
    slotUpdateExtraAreaWidth();
    slotCursorPositionChanged();
}

TTextEdit::~TTextEdit()
{
    if (autoScrollTimer.isActive())
        autoScrollTimer.stop();
}

void TTextEdit::setTabSettings(TTabSettings settings)
{
    tabSettings = settings;
}

void TTextEdit::slotUpdateExtraAreaWidth()
{
    const int width = extraAreaWidth();
    if (isLeftToRight())
        setViewportMargins(width, 0, 0, 0);
    else
        setViewportMargins(0, 0, width, 0);
}

// Keeps the margin level with the text: a scroll moves it by the same dy, and any other update
// repaints the same vertical strip. The width is worked out again only when the whole viewport is
// being updated.
void TTextEdit::slotUpdateRequest(const QRect& rect, int dy)
{
    if (dy != 0)
        extraArea->scroll(0, dy);
    else
        extraArea->update(0, rect.y(), extraArea->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        slotUpdateExtraAreaWidth();
}

// Setting a list with the line alone also drops the bracket marks of the previous position. Each
// call restarts the 50 ms timer, so a fast run of cursor moves leads to one search after the last
// of them.
void TTextEdit::slotCursorPositionChanged()
{
    QTextEdit::ExtraSelection line;
    line.cursor = textCursor();
    line.cursor.clearSelection();
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor base = palette().color(QPalette::Base);
    // Blends 15 percent of the highlight into the base colour: a channel of 0 over 255 gives 216.
    const auto mix = [](int h, int b) { return int(0.15 * h + 0.85 * b); };
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.format.setBackground(QColor(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                                     mix(highlight.blue(), base.blue())));
    parenthesisTimer->start(50);
    setExtraSelections({line});
    extraArea->update();
}

void TTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    const int width = extraAreaWidth();
    const int x = isLeftToRight() ? contents.left() : contents.right() - width + 1;
    extraArea->setGeometry(
        QStyle::visualRect(layoutDirection(), contents, QRect(x, contents.top(), width, contents.height())));
}

// Looks for the partner of a closing bracket just left of the cursor. Walking back, each closer
// raises the depth and each opener lowers it; an opener met at depth 0 is the partner. In a(b(c)d)
// with the cursor at 8, the closer at 5 and the opener at 3 cancel out, and the opener at 1 ends
// the search with 1 to 8 selected. Bracket types are compared only for the final pair, and a
// difference gives kMismatch.
TTextEdit::EMatch TTextEdit::MatchBackward(QTextCursor& cursor) const
{
    cursor.clearSelection();
    const QTextBlock block = cursor.block();
    const QList<TParenthesis>* list = ParenthesesOf(block);
    if (!list)
        return kNoMatch;
    const int offset = cursor.position() - block.position() - 1;
    int index = -1;
    for (int i = 0; i < list->size(); ++i)
        if ((*list)[i].kind == TParenthesis::Closed && (*list)[i].position == offset)
            index = i;
    if (index < 0)
        return kNoMatch;
    const QChar closing = (*list)[index].character;
    int depth = 0;
    QTextBlock current = block;
    int i = index - 1;
    while (current.isValid()) {
        if (const QList<TParenthesis>* entries = ParenthesesOf(current)) {
            for (; i >= 0; --i) {
                const TParenthesis& entry = (*entries)[i];
                if (entry.kind == TParenthesis::Closed) {
                    ++depth;
                } else if (depth <= 0) {
                    cursor.setPosition(current.position() + entry.position, QTextCursor::KeepAnchor);
                    return Fits(entry.character, closing) ? kMatch : kMismatch;
                } else {
                    --depth;
                }
            }
        }
        current = current.previous();
        // The index restarts at the last entry of the block just entered. A block without brackets
        // is passed over.
        if (const QList<TParenthesis>* entries = ParenthesesOf(current))
            i = int(entries->size()) - 1;
    }
    return kNoMatch;
}

// Mirror of MatchBackward for an opening bracket just right of the cursor. In (a[b]c) with the
// cursor at 0, the inner pair takes the depth to 1 and back, and the closer at 6 ends the search.
// The selection runs to 7, one past it, so that the closer is included.
TTextEdit::EMatch TTextEdit::MatchForward(QTextCursor& cursor) const
{
    cursor.clearSelection();
    const QTextBlock block = cursor.block();
    const QList<TParenthesis>* list = ParenthesesOf(block);
    if (!list)
        return kNoMatch;
    const int offset = cursor.position() - block.position();
    int index = -1;
    for (int i = 0; i < list->size() && index < 0; ++i)
        if ((*list)[i].kind == TParenthesis::Opened && (*list)[i].position == offset)
            index = i;
    if (index < 0)
        return kNoMatch;
    const QChar opening = (*list)[index].character;
    int depth = 0;
    QTextBlock current = block;
    int i = index + 1;
    while (current.isValid()) {
        if (const QList<TParenthesis>* entries = ParenthesesOf(current)) {
            for (; i < entries->size(); ++i) {
                const TParenthesis& entry = (*entries)[i];
                if (entry.kind == TParenthesis::Opened) {
                    ++depth;
                } else if (depth <= 0) {
                    cursor.setPosition(current.position() + entry.position + 1, QTextCursor::KeepAnchor);
                    const bool fits = opening == '('   ? entry.character == ')'
                                      : opening == '[' ? entry.character == ']'
                                      : opening == '{' ? entry.character == '}'
                                                       : true;
                    return fits ? kMatch : kMismatch;
                } else {
                    --depth;
                }
            }
        }
        current = current.next();
        i = 0;
    }
    return kNoMatch;
}

// Searches both ways because a cursor between two brackets, as in )(, can touch a pair on either
// side. The results are appended to the present selections, which keeps the current-line
// highlight.
void TTextEdit::matchParentheses()
{
    if (isReadOnly())
        return;
    QTextCursor backward = textCursor();
    QTextCursor forward = textCursor();
    const EMatch back = MatchBackward(backward);
    const EMatch ahead = MatchForward(forward);
    if (back == kNoMatch && ahead == kNoMatch)
        return;
    QList<QTextEdit::ExtraSelection> selections = extraSelections();
    const auto add = [&](const QTextCursor& range, EMatch match) {
        if (!range.hasSelection() || match == kNoMatch)
            return;
        if (match == kMismatch) {
            selections.append({range, mismatchFormat});
            return;
        }
        if (rangeHighlight)
            selections.append({range, rangeFormat});
        // Marks only the two brackets themselves: a range from 0 to 7 gives 0 to 1 and 6 to 7.
        QTextCursor first = range;
        first.setPosition(range.selectionStart());
        first.setPosition(range.selectionStart() + 1, QTextCursor::KeepAnchor);
        selections.append({first, matchFormat});
        QTextCursor last = range;
        last.setPosition(range.selectionEnd() - 1);
        last.setPosition(range.selectionEnd(), QTextCursor::KeepAnchor);
        selections.append({last, matchFormat});
    };
    add(backward, back);
    add(forward, ahead);
    setExtraSelections(selections);
}

void TTextEdit::reindentBlock(QTextDocument*, const QTextBlock&, QChar) {}

// Without a selection only the cursor's block is done; otherwise each block from the selection's
// start to its end, both included. The end is held as a block and not as a position, because
// re-indenting can change the length of the lines before it.
void TTextEdit::reindentSelection(QTextDocument* document, const QTextCursor& cursor, QChar typed)
{
    if (!cursor.hasSelection()) {
        reindentBlock(document, cursor.block(), typed);
        return;
    }
    QTextBlock block = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    for (; block.isValid(); block = block.next()) {
        reindentBlock(document, block, typed);
        if (block == last)
            break;
    }
}

void TTextEdit::format()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const int start = cursor.selectionStart();
    // The -1 leaves out a line the selection merely touches: with an end at 20, where a line
    // starts, the block at 19 is taken.
    const QTextBlock last = document()->findBlock(std::max(start, cursor.selectionEnd() - 1));
    reindentSelection(document(), cursor, QChar());
    cursor.setPosition(start);
    cursor.setPosition(last.position() + last.length(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Shifts the touched lines by one indent width and then rebuilds the selection in its old
// direction. Both ends are saved first because the cursor moves with the edits. The new selection
// begins at the start of the first line.
void TTextEdit::ShiftBlocks(QTextCursor& cursor, bool right)
{
    const int anchor = cursor.anchor(), position = cursor.position();
    QTextBlock first = document()->findBlock(std::min(anchor, position));
    QTextBlock last = document()->findBlock(std::max(anchor, position));
    // A last line with the selection ending at its very start is not shifted. For two lines
    // covered by 0 to 10 and a width of 4, the end becomes 18, again the start of the third line.
    if (last != first && (last.position() == anchor || last.position() == position))
        last = last.previous();
    const int width = tabSettings.indentWidth;
    const QString spaces(width, ' ');
    int count = 0;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QTextCursor edit(block);
        if (right) {
            edit.insertText(spaces);
            // Lines with fewer leading spaces than the width stay as they are and are not counted,
            // so the end moves back only by what was really removed.
            ++count;
        } else if (block.text().startsWith(spaces)) {
            edit.setPosition(block.position() + width, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
            ++count;
        }
        if (block == last)
            break;
    }
    const int firstStart = first.position();
    if (right) {
        if (position < anchor) {
            cursor.setPosition(anchor + count * width);
            cursor.setPosition(firstStart, QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(firstStart);
            cursor.setPosition(position + count * width, QTextCursor::KeepAnchor);
        }
        return;
    }
    // The lower limit matters when the end stood inside the removed spaces: 3 minus 4 would fall
    // before a line starting at 0.
    const int end = std::max(std::max(anchor, position) - count * width, firstStart);
    if (anchor > position) {
        cursor.setPosition(end);
        cursor.setPosition(firstStart, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(firstStart);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
}

// Goes to the first character after the leading spaces or, when already there, to the block's
// start. With a block at 10 that has four spaces, Home from 16 goes to 14 and the next one to 10.
// A tab is not in the space category, so the scan stops at it.
void TTextEdit::SmartHome(QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    const int p = cursor.position();
    const int blockStart = cursor.block().position();
    int i = blockStart;
    const int end = document()->characterCount() - 1;
    while (i < end && document()->characterAt(i).category() == QChar::Separator_Space)
        ++i;
    if (i == p)
        i = blockStart;
    cursor.setPosition(i, event->modifiers() == Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

void TTextEdit::keyPressEvent(QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    const int key = event->key();
    if ((key == Qt::Key_BraceLeft || key == Qt::Key_BraceRight) && !event->text().isEmpty() &&
        (event->text()[0] == '{' || event->text()[0] == '}')) {
        const QChar brace = event->text()[0];
        cursor.insertText(QString(brace));
        // The -1 leaves out the brace just inserted. Only a brace with nothing but white space
        // before it re-indents the line, so one typed after code does not move it.
        const QString before = cursor.block().text().left(cursor.position() - cursor.block().position() - 1);
        if (before.simplified().isEmpty())
            reindentSelection(document(), cursor, brace);
        document()->markContentsDirty(cursor.block().position(), cursor.block().length());
        event->accept();
        setTextCursor(cursor);
        return;
    }
    if (key == Qt::Key_Tab && tabSettings.tabInsertsSpaces) {
        cursor.beginEditBlock();
        // Without a selection, or with block shifting off, Tab inserts spaces, which replace any
        // selected text.
        if (cursor.hasSelection() && tabSettings.tabShiftsBlocks)
            ShiftBlocks(cursor, true);
        else
            cursor.insertText(QString(tabSettings.indentWidth, ' '));
        cursor.endEditBlock();
        setTextCursor(cursor);
        event->accept();
        return;
    }
    if (key == Qt::Key_Backtab && tabSettings.tabShiftsBlocks) {
        cursor.beginEditBlock();
        ShiftBlocks(cursor, false);
        cursor.endEditBlock();
        setTextCursor(cursor);
        event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tabSettings.indentOnReturn) {
        cursor.insertBlock();
        reindentSelection(document(), cursor, QChar());
        event->accept();
        setTextCursor(cursor);
        return;
    }
    if (key == Qt::Key_Home && !event->matches(QKeySequence::MoveToStartOfDocument)) {
        SmartHome(event);
        event->accept();
        return;
    }
    // Collapses the selection to the edge on the key's side: from 3 to 8, Left goes to 3 and Right
    // to 8. The base class is not called, so there is no further step.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && event->modifiers() == Qt::NoModifier &&
        cursor.hasSelection()) {
        cursor.setPosition(key == Qt::Key_Left ? cursor.selectionStart() : cursor.selectionEnd());
        setTextCursor(cursor);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    // Deleting the character after the cursor leaves its position unchanged, so no cursor signal
    // comes; the direct call renews the highlight and the bracket search.
    if (key == Qt::Key_Delete)
        slotCursorPositionChanged();
}

TTextEdit::EMatch TTextEdit::ForwardMatch(QTextCursor& cursor) const
{
    return MatchForward(cursor);
}
