/*
 * Converts a number to masked text and back, and steps it section by section. UpdateEditMask lays
 * out sign, integer, fraction and unit in that order; ValueToText pads its digits to fit that
 * mask, and TextToValue reads the pieces back by the same section kinds. A change to the layout
 * therefore has to be made in all three. StepSection works on the number and hands it to
 * ApplyValue.
 */
#include "qtx/controls/numeric/numeric_spin_box.h"

#include "base/texts/number_texts.h"

#include <QLineEdit>

#include <cmath>

namespace {

// Only whole digits count: -250.7 needs 3 places, and 0 still needs 1.
int IntegerDigits(double value)
{
    return int(QString::number(qint64(std::trunc(std::fabs(value)))).length());
}

/// The width of an 8-bit text with tabs reaching to the next multiple of four.
int TextWidth(const QByteArray& text)
{
    int width = 0;
    for (const char c : text)
        width = c == '\t' ? (width / 4 + 1) * 4 : width + 1;
    return width;
}

} // namespace

TNumericSpinBox::TNumericSpinBox(QWidget* parent) : TAbstractNumericSpinBox(parent)
{
    UpdateEditMask();
}

void TNumericSpinBox::SetNumDecimals(int decimals)
{
    m_numDecimals = qBound(0, decimals, 15);
    UpdateEditMask();
}

void TNumericSpinBox::SetSuffix(const QString& suffix)
{
    m_unitText = suffix;
    UnitChanged();
}

void TNumericSpinBox::SetSuffixSingular(const QString& suffix)
{
    m_singularUnitText = suffix;
    UnitChanged();
}

void TNumericSpinBox::UnitChanged()
{
    UpdateEditMask();
    InvalidateSizeHints();
    updateGeometry();
}

// A range of -100 to 100 with two decimals gives "# 009.99". The limits are read only here, so
// changing them calls for a rebuild.
void TNumericSpinBox::UpdateEditMask()
{
    ClearEditMask();
    if (ShowPlusSign || min < 0.0 || max < 0.0) {
        m_editMask += '#';
        m_sectionKinds.push_back(kSectionSign);
        AddMaskLiteral(" ");
    }
    const int digits = qMax(IntegerDigits(min), IntegerDigits(max));
    // In a Qt mask, '0' is an optional digit and '9' a required one, so leading places may stay
    // blank but the last may not.
    m_editMask += QString(digits - 1, '0') + '9';
    m_sectionKinds.push_back(kSectionInteger);
    if (m_numDecimals != 0) {
        AddMaskLiteral(".");
        m_editMask += QString(m_numDecimals, '9');
        m_sectionKinds.push_back(kSectionFraction);
    }
    if (!m_unitText.isEmpty())
        AddMaskLiteral(' ' + UnitFormFor(GetCurrentValue()));
    FinishEditMask();
}

QString TNumericSpinBox::ValueToText(double value)
{
    if (!std::isfinite(value))
        return "?";
    char buffer[kFormattedTextSize];
    TNumberFormat format = NumberFormat::Decimals(m_numDecimals);
    if (m_numDecimals != 0)
        format |= NumberFormat::kTrailingZeros;
    if (ShowPlusSign)
        format |= NumberFormat::kPlusSign;
    DoubleToStringA(buffer, format, value);
    QString text = QString::fromUtf8(buffer);

    // Line the digits up with the mask, which has room for the widest integer part. The blank after a sign slot
    // takes a character of the text as well, so it counts as a place.
    int places = 0;
    // In "# 009.99" the sign, the blank and three digits make 5 places. "-5.00" has 2 characters
    // before its point, so 3 blanks go in after the sign. Literals count only when a slot follows,
    // which keeps a trailing unit out; an empty mask gives no padding.
    int pendingLiterals = 0;
    const QString mask = GetLineEdit()->inputMask();
    for (int i = 0; i < mask.length() && mask[i] != '.'; ++i) {
        if (mask[i] == '0' || mask[i] == '9' || mask[i] == '#') {
            places += 1 + pendingLiterals;
            pendingLiterals = 0;
        } else {
            if (mask[i] == '\\')
                ++i;
            ++pendingLiterals;
        }
    }
    const int textPoint = text.indexOf('.');
    const int padding = places - (textPoint < 0 ? int(text.length()) : textPoint);
    if (padding > 0) {
        const int first = int(text.indexOf(QRegExp("[^+-]")));
        if (first >= 0)
            text.insert(first, QString(padding, ' '));
    }
    return text;
}

// The sign is applied at the end, so "- 0.50" gives -0.5 although its integer part is 0.
double TNumericSpinBox::TextToValue()
{
    const std::vector<double> values = GetSectionValues();
    const std::vector<TAString> texts = GetSectionTextsA();
    double result = 0.0;
    double sign = 1.0;
    for (size_t i = 0; i < m_sectionKinds.size() && i < values.size(); ++i) {
        switch (m_sectionKinds[i]) {
        case kSectionFraction: {
            // Digits count from the left: with two decimals, "5 " is filled up to "50" and gives
            // 0.5, not 0.05.
            QByteArray fraction(texts[i].c_str());
            while (!fraction.isEmpty() && (fraction.endsWith('0') || fraction.endsWith(' ')))
                fraction.chop(1);
            while (fraction.startsWith(' '))
                fraction.remove(0, 1);
            if (TextWidth(fraction) < m_numDecimals)
                fraction += QByteArray(m_numDecimals - TextWidth(fraction), '0');
            if (!fraction.isEmpty())
                result += fraction.toLongLong() * std::pow(10.0, -m_numDecimals);
            break;
        }
        case kSectionInteger: result += values[i]; break;
        case kSectionSign:
            if (values[i] == -1.0)
                sign = -1.0;
            break;
        default: break;
        }
    }
    return sign * result;
}

void TNumericSpinBox::StepSection(int section, int steps)
{
    if (section < 0 || section >= int(m_sectionKinds.size()))
        return;
    double value = GetCurrentValue();
    if (m_sectionKinds[size_t(section)] == kSectionFraction)
        value += steps * std::pow(10.0, -m_numDecimals);
    else if (m_sectionKinds[size_t(section)] == kSectionInteger)
        value += steps;
    ApplyValue(value);
}
