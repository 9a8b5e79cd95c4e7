// The sections of a numeric spin box's text, the literals between them, and the building of its edit mask.

#include "qtx/controls/numeric/abstract_numeric_spin_box.h"

namespace {

// These characters have a meaning of their own in a Qt input mask and need a backslash to stand
// for themselves.
bool IsMaskCharacter(QChar c)
{
    static const QString maskCharacters = QStringLiteral("!#9<>ABDHNXabdhnx\\");
    return maskCharacters.contains(c);
}

/// Where each section of a text starts and ends, found by searching the literals in their order.
struct TSectionBounds {
    // There is one start from the outset, so a text without literals, even an empty one, still has
    // a section. Ends are inclusive, and the last section may have none.
    std::vector<int> starts{0};
    std::vector<int> ends;
    bool literalMissing = false;
};

// For "- 12.50 m" with the literals " ", "." and " m", the starts are 0, 2, 5, 9 and the ends 0,
// 3, 6. Each search begins after the previous literal, so a blank inside " m" is not confused with
// the one after the sign.
TSectionBounds FindSectionBounds(const QString& text, const QStringList& literals)
{
    TSectionBounds bounds;
    int from = 0;
    for (const QString& literal : literals) {
        const int found = text.indexOf(literal, from);
        if (found < 0) {
            bounds.literalMissing = true;
            break;
        }
        from = found + literal.length();
        if (found == 0) {
            // A literal at the very start opens no section of its own.
            bounds.starts.front() = from;
            continue;
        }
        bounds.ends.push_back(found - 1);
        bounds.starts.push_back(from);
    }
    return bounds;
}

} // namespace

// Brings the sign into the form that the literal search expects: a blank sign slot becomes "+",
// and a blank is put after a sign that lacks one. "-5" becomes "- 5", so that the first literal "
// " is found.
void TAbstractNumericSpinBox::NormalizeSignText(QString& text) const
{
    if (text.startsWith(' ') && m_editMask.startsWith('#'))
        text[0] = '+';
    if ((text.startsWith('+') || text.startsWith('-')) && text.length() >= 2 && text[1] != ' ')
        text.insert(1, ' ');
}

// Counts the literals that end before the position. In "- 12.50 m", position 4 is past the first
// blank but not past the point, which gives section 1. A position right after a literal still
// counts to the section before it. The raw result can be -1 or reach the number of sections;
// otherwise it is bounded to a usable index.
int TAbstractNumericSpinBox::SectionAt(int position, bool raw) const
{
    QString text = m_lineEdit->displayText();
    NormalizeSignText(text);
    int count = 0;
    int from = 0;
    for (const QString& literal : m_literals) {
        const int found = text.indexOf(literal, from);
        if (found < 0) {
            if (position >= literal.length())
                --count;
            break;
        }
        const int end = found + literal.length();
        if (found == 0) {
            from = end;
            continue;
        }
        if (end >= position)
            break;
        ++count;
        from = end;
    }
    if (raw)
        return count;
    const int sections = int(m_sectionKinds.size());
    if (count < 0)
        return 0;
    if (count >= sections)
        return qMax(0, sections - 1);
    return count;
}

std::pair<int, int> TAbstractNumericSpinBox::GetSectionRange(int section) const
{
    QString text = m_lineEdit->displayText();
    NormalizeSignText(text);
    const TSectionBounds bounds = FindSectionBounds(text, m_literals);
    const int count = int(bounds.starts.size());
    const auto lastOf = [&](int index) {
        if (index < int(bounds.ends.size()))
            return bounds.ends[size_t(index)];
        // With a literal missing, the end is unknown; -2 lies before any start, so _SelectSection
        // selects nothing.
        return bounds.literalMissing ? -2 : int(text.length()) - 1;
    };
    if (section < 0)
        section = 0;
    if (section >= count) {
        // Beyond the last section: the stretch after the last literal, or the one before it when the text ends there.
        section = count - 1;
        if (bounds.starts.back() >= text.length() && count > 1)
            section = count - 2;
    }
    return {bounds.starts[size_t(section)], lastOf(section)};
}

QStringList TAbstractNumericSpinBox::GetSectionTexts() const
{
    QString text = m_lineEdit->displayText();
    NormalizeSignText(text);
    QStringList pieces;
    int from = 0;
    for (const QString& literal : m_literals) {
        const int found = text.indexOf(literal, from);
        if (found < 0)
            break;
        if (found > from)
            pieces.append(text.mid(from, found - from));
        from = found + literal.length();
    }
    if (from < text.length())
        pieces.append(text.mid(from));
    return pieces;
}

// The unit is part of a literal and yields no piece: "- 12.50 m" gives "-", "12" and "50".
std::vector<TAString> TAbstractNumericSpinBox::GetSectionTextsA() const
{
    std::vector<TAString> pieces;
    for (const QString& piece : GetSectionTexts())
        pieces.emplace_back(piece.toLatin1().constData());
    return pieces;
}

// A sign becomes 1 or -1, and text that is no number becomes 0. A fraction is not scaled: "50"
// gives 50, and the caller must apply the decimals.
std::vector<double> TAbstractNumericSpinBox::GetSectionValues() const
{
    std::vector<double> values;
    for (QString piece : GetSectionTexts()) {
        piece.remove(' ');
        if (piece == "+")
            values.push_back(1.0);
        else if (piece == "-")
            values.push_back(-1.0);
        else
            values.push_back(piece.toDouble());
    }
    return values;
}

void TAbstractNumericSpinBox::_SelectSection(int iSection)
{
    if (m_updating > 0 || !isEnabled() || (focusDependentDisplay && !hasFocus()))
        return;
    const auto [first, last] = GetSectionRange(iSection);
    if (first >= 0 && last >= first && last < m_lineEdit->displayText().length())
        m_lineEdit->setSelection(first, last - first + 1);
}

// INT_MAX means that no section was asked for. The rightmost integer section is then taken, or
// else the last section; a box with no sections gives -1.
int TAbstractNumericSpinBox::PreferredSection() const
{
    const int count = int(m_sectionKinds.size());
    const int v = m_preferredFocusSection;
    if (v != INT_MAX) {
        const int index = v >= 0 ? v : count - v;
        if (index < count)
            return index;
    }
    for (int i = count - 1; i >= 0; --i) {
        if (m_sectionKinds[size_t(i)] == kSectionInteger)
            return i;
    }
    return count - 1;
}

void TAbstractNumericSpinBox::SelectPreferredSection()
{
    _SelectSection(PreferredSection());
}

void TAbstractNumericSpinBox::_CursorPositionChanged(int, int newPos)
{
    if (m_lineEdit->fullTextMode || m_gestureHoldsCursor)
        return;
    if (SectionAt(newPos, true) >= int(m_sectionKinds.size()))
        SelectPreferredSection();
}

// The mask, the literals and the section kinds describe the same text, so they are emptied
// together and refilled in text order before FinishEditMask.
void TAbstractNumericSpinBox::ClearEditMask()
{
    m_editMask.clear();
    m_validatorPattern.clear();
    m_literals.clear();
    m_sectionKinds.clear();
}

// The literal is kept as it is for searching the text, and escaped only in the mask: "Hz" goes in
// as "\Hz".
void TAbstractNumericSpinBox::AddMaskLiteral(const QString& literal)
{
    m_literals.append(literal);
    for (const QChar c : literal) {
        if (IsMaskCharacter(c))
            m_editMask += '\\';
        m_editMask += c;
    }
}

void TAbstractNumericSpinBox::FinishEditMask()
{
    // The mask is trimmed below, so the last literal must lose its trailing blanks too, or it
    // would no longer be found in the text. A single blank is kept, as it would become empty.
    if (!m_literals.isEmpty() && m_literals.last() != " ") {
        QString& last = m_literals.last();
        while (!last.isEmpty() && last.back().isSpace())
            last.chop(1);
    }
    m_editMask = m_editMask.trimmed();
    // While this counter is raised, _SelectSection does nothing, so setting the mask cannot change
    // the selection through it.
    ++m_updating;
    if (hasFocus())
        m_lineEdit->setInputMask(m_editMask);
    --m_updating;
    if (!m_validatorPattern.isEmpty()) {
        m_validator->setRegExp(QRegExp(m_validatorPattern, Qt::CaseSensitive, QRegExp::RegExp));
        m_validator->enabled = 1;
    } else {
        m_validator->enabled = 0;
    }
    InvalidateSizeHints();
}
