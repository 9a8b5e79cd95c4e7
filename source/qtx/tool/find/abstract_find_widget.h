#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

/// The incremental find bar below a view: a search field that searches as the user types, Previous and Next, the
/// optional Case sensitive and Whole words boxes, a close button and a note that the search wrapped. A concrete
/// bar implements the search. Starts hidden; main thread.
class TAbstractFindWidget : public QWidget {
    Q_OBJECT

public:
    enum EOption : int { kTwoRows = 1, kWithoutWholeWords = 2, kWithoutCaseSensitive = 4 };

    TAbstractFindWidget(int options, QWidget* parent);

    /// Searches from the current match, or past it, and tells whether it found something and wrapped around.
    virtual void find(const QString& text, bool skipCurrent, bool backward, bool* found, bool* wrapped) = 0;

    QLineEdit* GetLineEdit() const { return m_lineEdit; }
    /// Null when the bar was built without it.
    QCheckBox* GetCaseBox() const { return m_caseBox; }
    QCheckBox* GetWordsBox() const { return m_wordsBox; }
    bool IsWrappedNoteShown() const;

public slots:
    void activate();
    virtual void deactivate();
    void findNext();
    void findPrevious();
    void findCurrentText();
    void updateButtons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Search(bool skipCurrent, bool backward);

    QLineEdit* m_lineEdit;
    QLabel* m_wrappedNote;
    QToolButton* m_nextButton;
    QToolButton* m_closeButton;
    QToolButton* m_previousButton;
    QCheckBox* m_caseBox = nullptr;
    QCheckBox* m_wordsBox = nullptr;
};
