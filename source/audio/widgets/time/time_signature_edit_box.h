#pragma once

#include <QLineEdit>
#include <QValidator>

/// Keeps what is typed into a time-signature box within the allowed signatures. Owned by its box. Main thread.
class TTimeSignatureValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
};

/// A one-line field for a musical time signature such as 3/4 or 6/8: 1 to 16 beats per bar of 2, 4, 8 or 16 beats
/// per whole note. It announces each complete signature while the user types. Main thread.
class TTimeSignatureEditBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TTimeSignatureEditBox(QWidget* parent = nullptr);

    void SetSignature(int numerator, int denominator);
    /// The text read with corrections: a missing or wrong part becomes that of 4/4.
    void GetSignature(int& numerator, int& denominator) const;

    static QString FormatSignature(int numerator, int denominator);
    /// True when something had to be corrected.
    static bool ParseSignature(const QString& text, int& numerator, int& denominator);

signals:
    void signalNewSignature(int nBeatsPerBar, int nBeatsPerWholeNote);

private slots:
    void _TextEdited(const QString& text);
};
