#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/streams/tagged_input_stream.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/project/project.h"

#include <memory>
#include <vector>

namespace {

constexpr char kMasterProjectRoot[] = "Kd Master Project 1.000a";
/// The first files of an old master project open with the group; the others are only listed.
constexpr int kOpenFileLimit = 5;

/// One node of an old master project's tree: a file, a folder of nodes, or both. Its children are read before it adds
/// its own file, so the collected items come in post-order.
struct TOldFormat {
    QString fileTitle;
    TFileName filePath;
    QByteArray kindName;
    QString comment;
    std::vector<std::unique_ptr<TOldFormat>> children;

    bool Read(TTaggedInputStream& stream, const char* chunkName, int index,
              std::vector<std::unique_ptr<TFileItem>>& collected);
};

bool TOldFormat::Read(TTaggedInputStream& stream, const char* chunkName, int index,
                      std::vector<std::unique_ptr<TFileItem>>& collected)
{
    const auto chunk = stream.Chunk(chunkName, index);
    if (!chunk)
        return false;
    filePath = TFileName(stream.ReadWideString(filePath.c_str(), "fpa"));
    fileTitle = stream.ReadQString(fileTitle, "fti");
    kindName = QByteArray(stream.ReadString(kindName.constData(), "kna").c_str());
    comment = stream.ReadQString(comment, "com");
    if (const auto list = stream.Chunk("chi")) {
        // The stored type of each element is ignored: every child is a node like this one.
        const int count = stream.ReadInt32(0, "Siz");
        for (int i = 0; i < count; ++i) {
            auto child = std::make_unique<TOldFormat>();
            if (!child->Read(stream, "E", i, collected))
                break;
            children.push_back(std::move(child));
        }
    }
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager && !kindName.isEmpty() ? manager->GetFactory(kindName) : nullptr;
    if (factory && !fileTitle.isEmpty()) {
        auto item = std::make_unique<TFileItem>();
        item->docType = factory->GetKindId();
        item->fileNames = TFileNameUnion(TFileName(filePath, TWString(fileTitle)));
        item->inTab = collected.size() < size_t(kOpenFileLimit);
        item->key = QUuid::createUuid();
        collected.push_back(std::move(item));
    }
    return true;
}

} // namespace

bool ImportOldMasterProject(const TFileName& file, TFileGroup& group)
{
    group.SetName(file.GetFileName(false).ToQString());
    group.SetFileName({});
    if (!file.HasExtension(u"mproj") || !TFile::Exists(file))
        return false;
    std::vector<std::unique_ptr<TFileItem>> collected;
    try {
        TTaggedInputStream stream(ETaggedEncoding::Binary, file);
        if (stream.RootName() != kMasterProjectRoot)
            return false;
        TOldFormat root;
        root.Read(stream, "itm", 0, collected);
    } catch (const TException&) {
        qCWarning(LogCategoryFileSystem) << "Can't stream from file" << file.ToQString();
        return false;
    }
    // The group takes the items from the end of the collected list.
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
        group.AppendItem(std::move(*it));
    return true;
}
