/*
 * Keeps a file group in a file of its own, exports its file names as text and maintains its list
 * of items. Reading and writing report failure through their result, and exceptions from the
 * streams are logged and end here. Items enter through AppendItem, which sees to their ids, and
 * their tab flag splits them into open and closed ones.
 */
#include "base/files/file.h"
#include "base/core/exception.h"
#include "base/logging/log.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/project/project.h"

#include <QDir>

// `rootName` marks the kind of file: ReadFromFile accepts nothing but kFileGroupRoot. An exception
// while the contents are streamed comes before saveAs, so the target is not written then.
bool TFileGroup::WriteToFile(const TFileName& file, const char* rootName, const TFileName* baseFolder) const
{
    try {
        if (!TFile::CreateFolder(file.GetParent(), true))
            return false;
        TTaggedOutputStream stream(ETaggedEncoding::Binary, rootName);
        WriteContents(stream, baseFolder, "sta");
        stream.Finish();
        return stream.saveAs(file);
    } catch (const TException&) {
        qCWarning(LogCategoryFileSystem) << "Can't stream to file" << file.ToQString();
        return false;
    }
}

bool TFileGroup::ReadFromFile(const TFileName& file)
{
    if (!TFile::Exists(file))
        return false;
    try {
        TTaggedInputStream stream(ETaggedEncoding::Binary, file);
        if (stream.RootName() != kFileGroupRoot)
            return false;
        // Old file lists keep the same values under "cfg". Paths are read as they were stored: there is no base.
        const TFileName noBase;
        const char* chunk = stream.HasTag("sta") ? "sta" : "cfg";
        if (!ReadContents(stream, &noBase, chunk))
            return false;
    } catch (const TException&) {
        qCWarning(LogCategoryFileSystem) << "Can't stream from file" << file.ToQString();
        return false;
    }
    // The link to the file is set last, so that a failed read does not tie the group to a file it
    // does not represent.
    m_fileName = file;
    return true;
}

// `file` is both input and output: it receives the name with ".txt" only once the text has been
// written. Each file name gets its own line, so two items with one and three names give four
// lines.
bool TFileGroup::ExportText(TFileName& file) const
{
    TFileName target = file;
    target.SetFileName(TWString(target.GetFileName(false) + u".txt"));
    QStringList lines;
    for (const std::unique_ptr<TFileItem>& item : m_items)
        for (const TFileName& each : item->fileNames.ToVector())
            lines.append(QDir::toNativeSeparators(each.ToQString()));
    if (!TFile::WriteTextLines(target, lines, true))
        return false;
    file = target;
    return true;
}

// Takes ownership. Ids must be unique within the group because FindItem searches by them; a null
// or repeated id is replaced by a new one, and the item already present keeps its own.
void TFileGroup::AppendItem(std::unique_ptr<TFileItem> item)
{
    if (item->key.isNull() || FindItem(item->key))
        item->key = QUuid::createUuid();
    item->groupKey = m_key;
    m_items.push_back(std::move(item));
}

// The pointers are borrowed from the group, in list order, and are valid only as long as it holds
// the items.
QList<TFileItem*> TFileGroup::OpenFileItems() const
{
    QList<TFileItem*> items;
    for (const std::unique_ptr<TFileItem>& item : m_items)
        if (item->inTab)
            items.append(item.get());
    return items;
}

// The complement of OpenFileItems: an item appears in exactly one of the two lists.
QList<TFileItem*> TFileGroup::ClosedFileItems() const
{
    QList<TFileItem*> items;
    for (const std::unique_ptr<TFileItem>& item : m_items)
        if (!item->inTab)
            items.append(item.get());
    return items;
}
