#pragma once

#include "base/containers/flex_list.h"
#include "base/strings/tstring.h"
#include "qtx/controls/numeric/abstract_spin_box.h"
#include "qtx/controls/numeric/numeric_spin_box_parts.h"
#include "qtx/tool/widgets/dialog_histories.h"

#include <QPoint>
#include <QStringList>

#include <climits>
#include <utility>
#include <vector>

class TTaggedInputStream;
class TTaggedOutputStream;

/// The abstract numeric entry: a double within a range, shown as sections (a sign, integer digits, fraction digits or
/// the fields of a subclass) between literal texts and an optional unit. The section under the text cursor is stepped
/// by keys, the wheel, a vertical drag and remote controls; a context menu offers copy and paste, the range ends, the
/// default and original values and a history of earlier values.
///
/// Owners set the box with SetValue and read it with GetValue and its integer and float forms. A subclass builds the
/// edit mask in UpdateEditMask and converts between text and value. Main thread.
class TAbstractNumericSpinBox : public TAbstractSpinBox, public IHistoryControl {
    Q_OBJECT
    Q_PROPERTY(double min READ GetMin WRITE SetMin)
    Q_PROPERTY(double max READ GetMax WRITE SetMax)
    Q_PROPERTY(bool ShowPlusSign MEMBER ShowPlusSign)
    Q_PROPERTY(int PreferredFocusSection MEMBER m_preferredFocusSection)

public:
    enum ESectionKind : int { kSectionSign = 0, kSectionInteger = 1, kSectionFraction = 2 };
    static constexpr int kMaxHistory = 25;

    explicit TAbstractNumericSpinBox(QWidget* parent = nullptr);
    ~TAbstractNumericSpinBox() override;

    /// Sets the value as the program does: it becomes the original value, and signalNewValue follows even when it
    /// did not change. A value outside the range is kept as it is and shows as "Invalid".
    void SetValue(double value) override;
    /// As it should be read: the value given to SetValue while the user changed nothing that its text shows, else
    /// the current value; clamped to the range. The integer forms truncate toward zero.
    double GetValue() const override;
    int GetIntValue() const;
    qint64 GetInt64Value() const;
    float GetFloatValue() const;
    /// Sets the value as a user edit would: clamped, and signalled only when it changed.
    void ApplyValue(double value);
    void clear() override;

    void stepBy(int steps) override;
    void RemoteStep(int mode, double amount) override;
    QString GetSizeHintText() const override;

    /// Puts the present value at the head of the history first. Dialogs store it with their configuration.
    void SaveHistory(TTaggedOutputStream& stream, const char* name) override;
    /// Appends the stored entries behind those present.
    void LoadHistory(TTaggedInputStream& stream, const char* name) override;
    EHistoryKind GetHistoryKind() const override { return kNumberHistory; }
    void ClearHistory() override { m_history.Clear(); }
    /// Steps one section; an index beyond the sections does nothing.
    virtual void StepSection(int section, int steps) = 0;
    /// The value of the displayed text.
    virtual double TextToValue() = 0;
    /// The text of a value, without the unit.
    virtual QString ValueToText(double value) = 0;
    virtual double GetCurrentValue() const;
    /// Rebuilds the edit mask, the literals, the section kinds and the validator pattern.
    virtual void UpdateEditMask();

    void WriteState(TTaggedOutputStream& stream, const char* name) const override;
    bool ReadState(TTaggedInputStream& stream, const char* name) override;

    /// Puts the value that the owner would read now at the head of the history.
    void AddValueToHistory();
    void CopyValue();
    bool CanPasteValue() const;
    void EndPointerGesture();
    /// Selects PreferredFocusSection when it names a section, else the last integer section, else the last one.
    void SelectPreferredSection();

    double GetMin() const { return min; }
    double GetMax() const { return max; }
    void SetMin(double value);
    void SetMax(double value);
    const QString& GetEditMask() const { return m_editMask; }
    const QStringList& GetLiterals() const { return m_literals; }
    const std::vector<int>& GetSectionKinds() const { return m_sectionKinds; }
    const TFlexList<TNumericValueMemento>& GetHistory() const { return m_history; }
    TFullTextModeLineEdit* GetLineEdit() const { return m_lineEdit; }
    bool IsModified() const { return m_modified; }
    double GetOriginalValue() const { return m_originalValue; }

    double min = 0.0;
    double max = 100.0;
    bool ShowPlusSign = false;
    double defaultValue = 0.0;
    bool hasDefault = false;
    bool emitSignals = true;
    bool focusDependentDisplay = true;
    bool interpretAfterPause = false;

signals:
    void signalWantNewSection(int iNewSection);
    void signalNewValue(double x);
    void signalStepBy(int steps);

public slots:
    void _SelectSection(int iSection);
    void _CommitData();

protected slots:
    void _InterpretText();

private slots:
    void _CursorPositionChanged(int oldPos, int newPos);
    void _TextEdited(const QString& text);
    void _EditingFinished();
    void _StepBy(int nSteps);
    void _SelectionChanged();

protected:
    void ClearEditMask();
    void AddMaskLiteral(const QString& literal);
    void FinishEditMask();
    void NormalizeSignText(QString& text) const;
    /// The section at a character position; `raw` may give -1 or a count beyond the sections.
    int SectionAt(int position, bool raw) const;
    /// The first and last character positions of a section; -2 as last when a literal is missing.
    std::pair<int, int> GetSectionRange(int section) const;
    QStringList GetSectionTexts() const;
    std::vector<TAString> GetSectionTextsA() const;
    std::vector<double> GetSectionValues() const;
    int PreferredSection() const;

    void SetEditText(const QString& text);
    void UpdateSuffixForm(double oldValue, double newValue);
    /// The unit text for a value: the singular form from 0 to 1 when there is one.
    QString UnitFormFor(double value) const;
    double Clamp(double value) const;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

    QString m_unitText;
    QString m_singularUnitText;
    QString m_editMask;
    QStringList m_literals;
    std::vector<int> m_sectionKinds;
    QString m_validatorPattern;

private:
    void Commit();
    void CountPendingEdit();
    void SectionRelativeSelect(int delta);
    void ApplySign(const QString& sign);
    void PasteValue();
    void StartPointerGesture(bool savePointer);
    int SectionUnderPoint(const QPoint& point) const;
    int CursorSection() const;

    TFlexList<TNumericValueMemento> m_history{EOwnership::Owning, &CreateElement<TNumericValueMemento>};
    TFullTextModeLineEdit* m_lineEdit;
    double m_setValue = 0.0;
    double m_originalValue = 0.0;
    double m_currentValue = 0.0;
    int m_preferredFocusSection = INT_MAX;
    TNumericEditValidator* m_validator;
    int m_updating = 0;
    int m_pendingEdits = 0;
    int m_gestureTimer = 0;
    int m_lastDragPosition = 0;
    bool m_gestureActive = false;
    bool m_gestureHoldsCursor = false;
    bool m_modified = false;
    int m_savedTextCursor = -1;
    QPoint m_savedPointerPosition;
    QString m_currentText;
    QString m_setText;
};
