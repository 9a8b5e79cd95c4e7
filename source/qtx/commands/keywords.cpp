/*
 * Keeps the user's keywords in two structures that must agree: a hash from keyword to command key
 * and a list in order of use. Each has its own setting and file, and changes mark the one or both
 * that they touch. LoadKeywordOrder checks its lines against the hash, so the table has to be
 * loaded before the order. Changes of the order that go through OrderChanged also signal the
 * application, so that displays can refresh.
 */
#include "qtx/commands/keywords.h"

#include "base/core/exception.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"

namespace {

void LoadKeywordTable(TTaggedInputStream& stream)
{
    // Cleared before the chunk is looked for, so a stream without one gives an empty table;
    // SaveKeywordTable relies on this when it writes nothing.
    KeywordTable().clear();
    if (!stream.EnterChunk("Kw"))
        return;
    const int count = stream.ReadInt32(0, "cnt");
    for (int i = 0; i < count; ++i) {
        const QString keyword = stream.ReadQString(QString(), "key", i);
        const QByteArray command = stream.ReadByteArrayOrDefault(QByteArray(), "val", i);
        // Key and value belong together by index. A keyword that occurs twice keeps the later
        // command.
        KeywordTable().insert(keyword, command);
    }
    stream.LeaveChunk();
}

void SaveKeywordTable(TTaggedOutputStream& stream)
{
    const auto& table = KeywordTable();
    if (table.isEmpty())
        return;
    const auto chunk = stream.Chunk("Kw");
    stream.WriteInt32(table.size(), "cnt");
    int i = 0;
    for (auto it = table.begin(); it != table.end(); ++it, ++i) {
        stream.WriteQString(it.key(), "key", i);
        stream.WriteBytes(it.value(), "val", i);
    }
}

void LoadKeywordOrder(const TFileName& file, TAutoSetting&)
{
    QStringList& order = KeywordOrder();
    order.clear();
    // Drops lines whose keyword is unknown or has an empty command, and repeated lines.
    for (const QString& line : TFile::ReadTextLines(file))
        if (!KeywordTable().value(line).isEmpty() && !order.contains(line))
            order << line;
    // Keywords missing from the file follow at the end in hash order. With a, b and c in the table
    // and the lines b, x, b, the result is b, then a and c in either order.
    for (auto it = KeywordTable().begin(); it != KeywordTable().end(); ++it)
        if (!order.contains(it.key()))
            order << it.key();
}

void SaveKeywordOrder(const TFileName& file, TAutoSetting&)
{
    if (!TFile::WriteTextLines(file, KeywordOrder(), false))
        TException::Throw(QStringLiteral("Cannot write %1").arg(file.ToQString()));
}

TAutoSetting gKeywordTableSetting(102, "Keywords1", LoadKeywordTable, SaveKeywordTable, "Keywords",
                                  "Preferences/Keywords.dat", "Keywords",
                                  kSettingLoadAtStart | kSettingSaveAtQuit | kSettingBinary);
TAutoSetting gKeywordOrderSetting(102, "Keywords2", LoadKeywordOrder, SaveKeywordOrder, "KeywordsOrder",
                                  "Preferences/KeywordsOrder.txt", "", kSettingLoadAtStart | kSettingSaveAtQuit);

void OrderChanged()
{
    gKeywordOrderSetting.SetModified();
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        emit application->signalUpdatedKeywordList();
}

} // namespace

QHash<QString, QByteArray>& KeywordTable()
{
    // A function-local static exists from its first use, whatever the order in which globals are
    // initialised.
    static QHash<QString, QByteArray> table;
    return table;
}

QStringList& KeywordOrder()
{
    static QStringList order;
    return order;
}

// Searches the values one by one. If several keywords lead to the command, the first in hash order
// is returned, which is not a fixed choice.
QString GetCommandKeyword(const QByteArray& commandKey)
{
    for (auto it = KeywordTable().begin(); it != KeywordTable().end(); ++it)
        if (it.value() == commandKey)
            return it.key();
    return {};
}

bool SetKeyword(const QString& keyword, const QByteArray& commandKey)
{
    if (keyword.isEmpty())
        return false;
    auto& table = KeywordTable();
    // Binding the same pair again succeeds but does not move the keyword to the front.
    if (table.contains(keyword) && table.value(keyword) == commandKey)
        return true;
    // Replaces another command's hold on the keyword. Other keywords of this command stay bound.
    table.insert(keyword, commandKey);
    // Removed before it is prepended, so that a rebound keyword is not listed twice.
    KeywordOrder().removeOne(keyword);
    KeywordOrder().prepend(keyword);
    gKeywordTableSetting.SetModified();
    OrderChanged();
    return true;
}

// Touches the list alone: the table keeps the keyword, and neither the setting is marked nor the
// change signalled.
void RemoveFromKeywordOrder(const QString& keyword)
{
    KeywordOrder().removeOne(keyword);
}

// Takes away one keyword per call, the one that GetCommandKeyword finds.
bool RemoveCommandKeyword(const QByteArray& commandKey)
{
    const QString keyword = GetCommandKeyword(commandKey);
    if (keyword.isEmpty())
        return false;
    KeywordOrder().removeOne(keyword);
    KeywordTable().remove(keyword);
    gKeywordTableSetting.SetModified();
    OrderChanged();
    return true;
}

TActionKey FindKeywordOwner(const QString& keyword, const QByteArray& commandKey)
{
    const auto it = KeywordTable().constFind(keyword);
    // A free keyword and one that the command holds itself both count as no conflict.
    if (it == KeywordTable().constEnd() || it.value() == commandKey)
        return {};
    return TActionKey(it.value().constData(), it.value().size());
}

bool MoveKeywordToFront(const QString& keyword)
{
    const int index = KeywordOrder().indexOf(keyword);
    // Covers an unknown keyword (-1) and one already first (0). In a, b, c the keyword c has index
    // 2 and the list becomes c, a, b.
    if (index <= 0)
        return false;
    KeywordOrder().move(index, 0);
    OrderChanged();
    return true;
}

void SaveKeywords()
{
    // Saves the table only; the order is left to its own setting.
    gKeywordTableSetting.Save(true);
}
