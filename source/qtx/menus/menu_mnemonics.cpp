/*
 * Gives the entries of a menu and its sub-menus their keyboard letters by putting a '&' into their
 * texts. AssignIn first gathers the letters that are marked already, then tries three passes from
 * the best place to the worst; each pass function returns an index into the text, or -1. The
 * letters are kept upper-cased in one set per menu, so an entry of a sub-menu may use the same
 * letter as one above it. Entries that open a sub-menu keep their text.
 */
#include "qtx/menus/menu.h"

#include <QKeySequence>
#include <QRegularExpression>
#include <QSet>

namespace {

QChar Upper(QChar character)
{
    return character.toUpper();
}

/// The digits, the letters and the Latin-1 letters from U+00C0 on, upper-cased.
bool IsMnemonicCharacter(QChar character)
{
    // The ranges are tested on the capital, so ÿ, whose capital is U+0178, does not count.
    const QChar upper = Upper(character);
    const ushort code = upper.unicode();
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xFF);
}

bool AtWordStart(const QString& text, int index)
{
    return index == 0 || !IsMnemonicCharacter(text[index - 1]);
}

// A menu shows what follows a tab as the shortcut, so letters are sought before it.
int TabPosition(const QString& text)
{
    const int tab = text.indexOf(u'\t');
    return tab < 0 ? text.size() : tab;
}

bool Usable(QChar character, const QSet<QChar>& used)
{
    return IsMnemonicCharacter(character) && !used.contains(Upper(character));
}

// Only the first lone capital or digit is tried: "Take 3" gives 5, or -1 when 3 is taken.
int PassStandingAlone(const QString& text, const QSet<QChar>& used)
{
    static const QRegularExpression alone(QStringLiteral("(?:\\b|^)[0-9A-Z](?:\\b|$)"));
    const QRegularExpressionMatch match = alone.match(text);
    if (!match.hasMatch() || match.capturedStart() >= TabPosition(text))
        return -1;
    return Usable(text[match.capturedStart()], used) ? match.capturedStart() : -1;
}

int PassFirstCharacter(const QString& text, const QSet<QChar>& used)
{
    return !text.isEmpty() && Usable(text[0], used) ? 0 : -1;
}

int PassAnyCharacter(const QString& text, const QSet<QChar>& used)
{
    const int end = TabPosition(text);
    const auto capital = [&](int i) {
        const QChar c = text[i];
        return (c >= u'A' && c <= u'Z') || (c.unicode() > 0x7F && c.category() == QChar::Letter_Uppercase);
    };
    const std::function<bool(int)> tests[] = {
        [&](int i) { return capital(i) && AtWordStart(text, i); },
        [&](int i) { return AtWordStart(text, i); },
        [&](int i) { return capital(i); },
        [](int) { return true; },
    };
    // The tests are the outer loop, so a better place wins over an earlier one: with S taken,
    // "Save as" gives the a at 5, not the one at 1.
    for (const auto& test : tests)
        for (int i = 0; i < end; ++i)
            if (Usable(text[i], used) && test(i))
                return i;
    return -1;
}

struct TMnemonicState {
    QSet<QChar> used;
    QSet<QAction*> done;
};

void AssignIn(QMenu& menu)
{
    TMnemonicState state;
    bool needsWork = false;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu()) {
            needsWork = true;
            continue;
        }
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (mnemonic.isEmpty()) {
            needsWork = true;
            continue;
        }
        state.done.insert(action);
        // "&Open" has the mnemonic Alt+O; without Alt, "O" is left.
        const QString letter = QKeySequence(mnemonic[0] & ~Qt::ALT).toString();
        if (!letter.isEmpty())
            state.used.insert(Upper(letter[0]));
    }
    if (!needsWork)
        return;
    using TPass = int (*)(const QString&, const QSet<QChar>&);
    // With the passes outside, "Plan B" gets its B even when "Big" stands above it; "Big" then
    // becomes "B&ig".
    for (TPass pass : {TPass(PassStandingAlone), TPass(PassFirstCharacter), TPass(PassAnyCharacter)}) {
        for (QAction* action : menu.actions()) {
            if (action->menu()) {
                // Done in one pass only, so that each sub-menu is worked through once.
                if (pass == PassStandingAlone)
                    AssignIn(*action->menu());
                continue;
            }
            if (action->isSeparator() || state.done.contains(action))
                continue;
            QString text = action->text();
            const int index = pass(text, state.used);
            if (index < 0)
                continue;
            state.used.insert(Upper(text[index]));
            text.insert(index, u'&');
            action->setText(text);
            state.done.insert(action);
        }
    }
}

} // namespace

void TMenu::AssignMnemonics()
{
    AssignIn(*this);
}
