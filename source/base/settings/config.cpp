/*
 * Reads and writes a tree of sections and values as brace text, and moves a current section
 * through it. Parse() takes trimmed lines with one line of look-ahead and builds the tree through
 * the same GetKey(), SetValue() and LeaveKey() that callers use; ToByteArray() walks the tree
 * recursively to write it back. Both move the current section, so callers have to enter theirs
 * again afterwards. Whatever removes sections must first move m_current off them, or it would
 * dangle.
 */
#include "base/settings/config.h"

#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/streams/memory_stream.h"
#include "base/strings/split.h"

#include <QFile>

namespace {

constexpr uint32_t kTextGrowthStep = 20480;
/// Parsing ends at deeper nesting, because everything that walks the tree calls itself.
constexpr int kMaxDepth = 256;

/// The trimmed lines of a text that are not empty, with one line of look-ahead.
class TLineSource {
public:
    // This first call returns nothing of use; it only fills the look-ahead.
    TLineSource(const char* text, int length) : m_stream(text, uint32_t(length)) { Take(); }

    /// Empty at the end of the text.
    const TAString& Peek() const { return m_next; }

    TAString Take()
    {
        TAString line = std::exchange(m_next, {});
        // Blank lines are skipped, so an empty look-ahead can only mean the end. Text that arrives
        // together with the end mark is still delivered by the next call.
        while (m_next.IsEmpty() && !m_atEnd) {
            m_stream.ReadLine(m_next, INT32_MAX, &m_atEnd);
            m_next.Trim();
        }
        return line;
    }

private:
    TInputMemoryStream m_stream;
    TAString m_next;
    bool m_atEnd = false;
};

void WriteLine(TOutputMemoryStream& stream, int depth, TAString text)
{
    // Each name or value must stay on one line, or the rest would be parsed as an entry of its
    // own.
    text.ReplaceChars("\r\n", ' ');
    stream.WriteTabs(depth);
    stream.WriteText(text.View());
    stream.WriteText("\r\n");
}

void WriteSection(TOutputMemoryStream& stream, const TConfigKey& section, int depth)
{
    WriteLine(stream, depth, section.name);
    WriteLine(stream, depth, "{");
    // A value without text is written as its bare name, which Parse() reads back as a value.
    // Sections without children are left out, but the root is written even when empty.
    for (const auto& key : section.Children()) {
        if (!key->IsSection())
            WriteLine(stream, depth + 1, key->value.IsEmpty() ? key->name : key->name + "=" + key->value);
        else if (!key->Children().empty())
            WriteSection(stream, *key, depth + 1);
    }
    WriteLine(stream, depth, "}");
}

} // namespace

TConfig::TConfig(const char* rootName, unsigned flags)
    : m_flags(flags), m_root(*this, TConfigKey::EKind::Section, rootName)
{
}

TConfig::TConfig(const char* rootName, const TFileName& file, bool saveOnDestruction, unsigned flags, bool skipLoading)
    : TConfig(rootName, flags)
{
    // Stored even when loading is skipped, because the destructor saves to it.
    m_fileName = file;
    if (!skipLoading && !file.IsEmpty())
        LoadFile();
    // Only now: the destructor also runs when the loading throws.
    m_saveOnDestruction = saveOnDestruction;
}

// Starts from an empty tree of its own; a memberwise copy would leave m_current pointing into the
// other object.
TConfig::TConfig(const TConfig& other) : TConfig("")
{
    *this = other;
}

TConfig& TConfig::operator=(const TConfig& other)
{
    if (&other == this)
        return *this;
    m_flags = other.m_flags;
    keyCopiedHook = other.keyCopiedHook;
    keyDestroyedHook = other.keyDestroyedHook;
    // Reset before the tree changes, since the old current section may not survive that.
    m_current = &m_root;
    m_root.Assign(other.m_root);
    m_fileName = other.m_fileName;
    // A copy also takes over the file and the wish to save. Both objects then write the same file
    // and the one destroyed last wins, so call SetSaveOnDestruction(false) on a temporary copy.
    m_saveOnDestruction = other.m_saveOnDestruction;
    return *this;
}

TConfig::~TConfig()
{
    if (m_saveOnDestruction)
        Save(m_fileName);
}

// With kConfigMustExist a missing or unreadable file throws; without it the tree simply stays
// empty.
void TConfig::LoadFile()
{
    const bool mustExist = m_flags & kConfigMustExist;
    if (!TFile::Exists(m_fileName)) {
        if (mustExist)
            TException::Throw();
        return;
    }
    try {
        TAString text;
        TFile::LoadString(m_fileName, text);
        Parse(text.c_str(), text.GetLength());
    } catch (const TException&) {
        if (mustExist)
            throw;
    }
}

void TConfig::Parse(const char* text, int length)
{
    if (!text)
        return;
    // Null text has left the tree alone by now, while empty text clears it. The current section
    // moves first, because it may be among the children removed next.
    m_current = &m_root;
    m_root.RemoveChildren();

    const auto decodedName = [this](const TAString& line) {
        return m_flags & kConfigLocalNames ? TAString(QString::fromLocal8Bit(line.c_str())) : line;
    };
    TLineSource lines(text, length);
    // The depth counts open sections. For the text lru { Item1 { File=x } } it goes to 1 and names
    // the root, to 2 and enters Item1, stores File there, then falls to 1 and 0, with the last
    // LeaveKey() staying at the root.
    for (int depth = 0; !lines.Peek().IsEmpty() && depth <= kMaxDepth;) {
        const TAString line = lines.Take();
        const bool opensSection = lines.Peek() == "{";
        if (opensSection)
            lines.Take();

        if (line == "}") {
            // A closing brace with nothing open ends the parsing and keeps what has been read.
            if (depth-- == 0)
                break;
            LeaveKey();
        } else if (opensSection) {
            if (depth++ == 0)
                m_root.name = decodedName(line);
            else
                GetKey(decodedName(line).c_str());
        } else if (const int equals = line.FindChar('='); equals > 0) {
            // For "Gain=3" the sign is at 4, so the value is "3" and the name "Gain". A line that
            // begins with the sign has no name and is kept whole as a bare entry below.
            SetValue(line.GetRange(equals + 1), line.GetRange(0, equals).c_str());
        } else {
            // Added without a lookup, so repeated lines stay separate entries.
            m_current->AddChild(TConfigKey::EKind::Value, decodedName(line));
        }
    }
    m_current = &m_root;
    PruneEmptySections(m_root);
}

QByteArray TConfig::ToByteArray()
{
    PruneEmptySections(*m_current);
    m_current = &m_root;
    TOutputMemoryStream stream(kTextGrowthStep);
    WriteSection(stream, m_root, 0);
    return stream.ToByteArray();
}

bool TConfig::Save(const TFileName& file, bool passErrorsOn)
{
    if (file.IsEmpty())
        return false;
    try {
        const QByteArray text = ToByteArray();
        TFile::SetWritable(file);
        TFile::SaveFile(file, text.constData(), text.size(), nullptr, false, true);
        return true;
    } catch (...) {
        if (passErrorsOn) {
            LOG_NO_GO_ZONE_ONCE();
            throw;
        }
    }
    const QString message =
        QFile::tr("An error has occurred. The configuration file could not be written successfully. "
                  "Make sure the destination directory can be written to.\n\n\"%1\"");
    TException::ThrowUnless(true, message.arg(file.ToQString()));
    return false;
}

// "Item" with 0 stays "Item" and with 3 becomes "Item3". Different pairs can meet: "Item1" with 2
// and "Item" with 12 are both "Item12".
TAString TConfig::KeyName(const TAString& name, int index)
{
    return index == 0 ? name : name + TAString(index);
}

TConfigKey& TConfig::GetKey(const char* name, int index, bool path)
{
    // By way of UTF-16, so that a Latin-1 name becomes UTF-8.
    const TAString text{TWString(name)};
    if (!path || text.FindChar('/') < 0)
        return EnterSection(KeyName(text, index));

    if (text.StartsWith("/"))
        m_current = &m_root;
    std::vector<TAString> parts;
    SplitStringA(parts, text, "/", true, false);
    // The index belongs to the last part only: "a/b" with 2 enters "a" and then "b2".
    for (size_t i = 0; i < parts.size(); ++i)
        EnterSection(KeyName(parts[i], i + 1 == parts.size() ? index : 0));
    return *m_current;
}

TConfigKey& TConfig::EnterSection(const TAString& name)
{
    // With kConfigRepeatSections each call adds a new section, even under a name already present.
    // Without it an existing one is entered again.
    TConfigKey* section = m_flags & kConfigRepeatSections ? nullptr : m_current->FindSection(name.View());
    m_current = section ? section : &m_current->AddChild(TConfigKey::EKind::Section, name);
    return *m_current;
}

void TConfig::LeaveKey()
{
    if (m_current->Parent())
        m_current = m_current->Parent();
}

void TConfig::PruneEmptySections(TConfigKey& start)
{
    // The current section may be among those that go.
    for (const TConfigKey* key = m_current; key; key = key->Parent()) {
        // Meeting the start on the way up means that the current section is the start or lies
        // below it. A current section elsewhere is left alone.
        if (key == &start)
            m_current = &start;
    }
    start.RemoveEmptySections();
}
