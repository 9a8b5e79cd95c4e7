#pragma once

#include <QBasicTimer>
#include <QIcon>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlockUserData>
#include <QTextCharFormat>

class QTimer;
class TTextEdit;

/// How Tab, Back-tab and Return behave in a text editor.
struct TTabSettings {
    bool tabInsertsSpaces = true; ///< False leaves Tab to the plain-text edit.
    bool indentOnReturn = true;
    bool tabShiftsBlocks = true;
    int indentWidth = 4;
};

/// A bracket of a block, as the syntax highlighter found it.
struct TParenthesis {
    enum EKind : int { Opened = 0, Closed = 1 };

    int kind = Opened;
    QChar character;
    int position = 0; ///< Within the block's text.
};

/// What the editor keeps of a line: its marks, its folding and its brackets. Owned by the block, made on demand.
class TTextBlockUserData : public QTextBlockUserData {
public:
    enum EFoldKind : int { FoldFromPrevious = 0, FoldHere = 1, NoFold = 2 };

    ~TTextBlockUserData() override;

    bool breakpoint = false;
    bool pendingBreakpoint = false;
    bool bookmark = false;
    bool closingLineFolded = false;
    int foldKind = NoFold;
    QList<TParenthesis> parentheses;
};

/// For the highlighter: the brackets of a block. An empty list makes no user data.
void setBlockParentheses(QTextBlock& block, const QList<TParenthesis>& parentheses);

/// The layout of an editor's document, which carries what the margin needs across the blocks.
class TTextEditDocumentLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    explicit TTextEditDocumentLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

    int savedRevision = 0;
    int markPairCount = 0;
    int executionBlock = -1;
};

/// The margin beside the text of a TTextEdit, which paints and handles the mouse through its editor.
class TextEditExtraArea : public QWidget {
public:
    explicit TextEditExtraArea(TTextEdit* edit);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    TTextEdit* m_edit;
};

/// The numbered plain-text editor: a margin of line numbers beside the text, the current line highlighted, brackets
/// matched, blocks shifted with Tab and Back-tab, a smart Home key and hooks for automatic indentation. Which
/// characters are brackets comes from a syntax highlighter through the blocks' user data. Main thread.
class TTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TTextEdit(QWidget* parent = nullptr);
    ~TTextEdit() override;

    const TTabSettings& TabSettings() const { return tabSettings; }
    TextEditExtraArea* ExtraArea() const { return extraArea; }

    /// The margin's width; `markWidth` receives that of its mark column.
    virtual int extraAreaWidth(int* markWidth = nullptr) const;
    virtual void paintExtraArea(QPaintEvent* event);
    virtual void handleExtraAreaMouse(QMouseEvent* event);
    /// Re-indents a block; `typed` is the brace just typed or a null character. Nothing here.
    virtual void reindentBlock(QTextDocument* document, const QTextBlock& block, QChar typed);
    virtual void reindentSelection(QTextDocument* document, const QTextCursor& cursor, QChar typed);

    void setBreakpoint(int blockNumber, bool set, bool update);
    void setPendingBreakpoint(int blockNumber, bool set, bool update);
    /// Folds or unfolds the region whose fold box stands on the block.
    void toggleFold(const QTextBlock& block);
    /// The block whose collapsed marker holds the point of the viewport, or an invalid block.
    QTextBlock collapsedMarkerAt(const QPoint& point, QString* tooltip, QRect* rect) const;
    bool IsFoldStart(const QTextBlock& block) const;
    QRect foldBoxRect(const QTextBlock& block) const;
    TTextEditDocumentLayout* Layout() const;

    bool rangeHighlight = true;
    QTextCharFormat matchFormat;
    QTextCharFormat mismatchFormat;
    QTextCharFormat rangeFormat;
    QIcon executionIcon;
    QIcon bookmarkIcon;
    QIcon breakpointIcon;
    QIcon pendingBreakpointIcon;
    int lineNumberBase = 1;

signals:
    void breakpointToggled(int lineNumber, bool set);

public slots:
    void setTabSettings(TTabSettings settings);
    virtual void format();
    void slotToggleBookmark();
    void slotToggleBreakpoint();
    void slotTogglePendingBreakpoint();
    void slotToggleBlockVisible();
    void slotSetExecutionBlock();

protected slots:
    virtual void slotUpdateExtraAreaWidth();
    virtual void slotModificationChanged(bool changed);
    virtual void slotUpdateRequest(const QRect& rect, int dy);
    virtual void slotCursorPositionChanged();

private slots:
    void matchParentheses();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    QTimer* parenthesisTimer = nullptr;
    TextEditExtraArea* extraArea = nullptr;
    TTabSettings tabSettings;
    int lineSelectionAnchor = -1;
    int pendingMarkClick = -1;
    QBasicTimer autoScrollTimer;

private:
    enum EMatch : int { kNoMatch = 0, kMatch = 1, kMismatch = 2 };

    EMatch MatchBackward(QTextCursor& cursor) const;
    EMatch MatchForward(QTextCursor& cursor) const;
    EMatch ForwardMatch(QTextCursor& cursor) const;
    void ShiftBlocks(QTextCursor& cursor, bool right);
    void SmartHome(QKeyEvent* event);
    QRect MarkerRect(const QTextBlock& block, qreal top) const;
    QString MarkerText(const QTextBlock& block, QTextBlock& lastHidden) const;
    void PaintFoldLines(QPainter& painter, const QTextBlock& block, int top, int bottom, int foldLeft, int e);
};
