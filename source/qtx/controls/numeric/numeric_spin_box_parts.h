#pragma once

#include "base/containers/list_element.h"

#include <QLineEdit>
#include <QRegExpValidator>
#include <QString>

/// The validator of a numeric spin box: the toolkit's regular-expression validation while enabled, and every text
/// acceptable while not. Owned by the box. Main thread.
class TNumericEditValidator : public QRegExpValidator {
public:
    explicit TNumericEditValidator(QObject* parent) : QRegExpValidator(parent) {}

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

    int enabled = 0;
};

/// The edit inside a numeric spin box. A double click puts it into full-text mode, in which it acts as a plain line
/// edit, until it loses the focus or the box applies a value; a release only notes where it happened. Main thread.
class TFullTextModeLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    bool fullTextMode = false;
    int releasePosition = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

/// One entry of the value history of a numeric spin box: a value and the text that showed it.
class TNumericValueMemento : public TListElement {
public:
    TNumericValueMemento() = default;
    TNumericValueMemento(double value, QString text) : value(value), text(std::move(text)) {}

    bool obj_isEqual(const TListElement& other, TCompareMode mode) const override;
    bool obj_isPersistent(void* context) const override;
    void obj_writeState(TTaggedOutputStream& stream, void* context, const char* tag, int index) const override;
    bool obj_restoreState(TTaggedInputStream& stream, void* context, const char* tag, int index) override;

    double value = 0.0;
    QString text;
};
