/*
 * Turns stroke codes and key events into text for the user and for the log. GetKeyShortcutText
 * looks up the strokes of a command and joins the names that GetKeyEventName gives them. With
 * remapping on, GetKeyEventName also parses its own name back, so that a caught key is stored as
 * the code its name stands for. DescribeKeyEvent builds on GetModifierNames instead and adds the
 * native codes.
 */
#include "qtx/commands/key_shortcuts.h"

#include "base/logging/log.h"
#include "qtx/application/application.h"
#include "qtx/application/shortcut_log.h"
#include "qtx/style/texts/common_texts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

// Keeps the key and cuts off the modifier bits: Ctrl+Home, 0x05000010, gives 0x01000010, which is
// Key_Home.
constexpr int kKeyMask = 0x01FFFFFF;

bool IsNeverRemapped(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

const QString& ThenText()
{
    // Translated once, at the first call; a later change of language doesn't reach it.
    static const QString text = QCoreApplication::translate("", "$then$");
    return text;
}

struct TModifierNames {
    Qt::KeyboardModifier flag;
    const char* shortName;
    const char* longName;
    QString TCommonTexts::*translatedShort;
    QString TCommonTexts::*translatedLong;
};

// The order of the rows is the order of the names: Shift and Control together give "Command |
// Shift" in the long form.
constexpr TModifierNames kMainModifiers[] = {
    {Qt::ControlModifier, "Cmd", "Command", &TCommonTexts::commandKeyShort, &TCommonTexts::commandKeyLong},
    {Qt::ShiftModifier, "Shft", "Shift", &TCommonTexts::shiftKeyShort, &TCommonTexts::shiftKeyLong},
    {Qt::AltModifier, "Opt", "Option", &TCommonTexts::optionKeyShort, &TCommonTexts::optionKeyLong},
    {Qt::MetaModifier, "Ctrl", "Control", &TCommonTexts::controlKeyShort, &TCommonTexts::controlKeyLong},
};

} // namespace

QString GetKeyShortcutText(const TActionKey& key)
{
    TKeyShortcut record;
    if (!GetKeyShortcut(key, record))
        return {};
    QStringList names;
    for (int stroke : record.strokes) {
        // A zero stroke ends the sequence, so a shortcut of two strokes gives two names with one
        // separator.
        if (stroke == 0)
            break;
        names << GetKeyEventName(stroke, false);
    }
    return names.join(ThenText());
}

QString GetKeyEventName(int code, bool remap, int* outCode)
{
    // The keypad bit is left out of the name and comes back as a suffix: 0x20000031 gives "1-KP".
    QString name = QKeySequence(code & ~int(Qt::KeypadModifier)).toString(QKeySequence::NativeText);
    if (outCode)
        *outCode = code;
    if (remap) {
        const QKeySequence parsed = QKeySequence::fromString(name, QKeySequence::NativeText);
        if (parsed.isEmpty() || parsed[0] == 0) {
            qCInfo(LogCategoryShortcuts) << "GetKeyEventName: No Name" << code;
            return {};
        }
        const int parsedCode = parsed[0];
        // The keypad bit is left out of the comparison, so it doesn't count as a difference by
        // itself. Keys such as Return and Enter keep their own code whatever their name parses to.
        if (outCode && !IsNeverRemapped(code & kKeyMask) && parsedCode != (code & ~int(Qt::KeypadModifier))) {
            qCInfo(LogCategoryShortcuts) << "KeyEvent remapped from" << code << "to" << parsedCode;
            *outCode = parsedCode;
        }
    }
    if (code & Qt::KeypadModifier)
        name += QLatin1String("-KP");
    return name;
}

QString GetModifierNames(int modifiers, int form, int source)
{
    QStringList names;
    // Any other form or source drops the four main names, but Keypad and GroupSwitch are still
    // added below.
    const bool known = (form == 0 || form == 1) && (source == 0 || source == 1);
    const TApplication* application = TApplication::GetInstance();
    for (const TModifierNames& row : kMainModifiers) {
        if (!known || !(modifiers & row.flag))
            continue;
        // Without an application object the translated texts can't be reached, so the built-in
        // names stand in.
        if (source == 1 && application) {
            const TCommonTexts& texts = application->GetCommonTexts();
            names << texts.*(form == 0 ? row.translatedShort : row.translatedLong);
        } else {
            names << QString::fromLatin1(form == 0 ? row.shortName : row.longName);
        }
    }
    if (modifiers & Qt::KeypadModifier)
        names << QStringLiteral("Keypad");
    if (modifiers & Qt::GroupSwitchModifier)
        names << QStringLiteral("GroupSwitch");
    return names.join(QLatin1String(" | "));
}

QString DescribeKeyEvent(const QKeyEvent& event)
{
    QString modifiers = GetModifierNames(int(event.modifiers()), 1, 0);
    if (modifiers.isEmpty())
        modifiers = QStringLiteral("No Modifier");
    QString keyPart;
    // For a modifier key keyPart stays empty, and the native codes still tell which key it was.
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt: break;
    default:
        keyPart = QStringLiteral("Key: '%1' (%2)")
                      .arg(QKeySequence(event.key()).toString(QKeySequence::PortableText))
                      .arg(event.key());
    }
    const QString native = QString::asprintf("0x%X, 0x%02X, 0x%02X", event.nativeModifiers(), event.nativeScanCode(),
                                             event.nativeVirtualKey());
    return modifiers + QLatin1String(" + ") + keyPart + QLatin1String(" / ") + native;
}
