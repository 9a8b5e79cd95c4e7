// The artwork tool: makes one resource pack at build time.

#include "jobs.h"
#include "resource_pack.h"
#include "table.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QGuiApplication>

namespace {

// Takes the files at any depth and names each by its path below the "files" folder, so
// files/a/b.txt becomes the resource a/b.txt.
void CopyFiles(const TJobInput& input, TResourcePack& pack)
{
    const QDir folder(input.resourcesFolder + "/files");
    for (QDirIterator files(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         files.hasNext();) {
        const QString path = files.next();
        pack.Add(folder.relativeFilePath(path), ReadFile(path));
    }
}

// Every job has the same signature, so main can pick one by name; the sorted keys of the map also
// make up the help text.
const QMap<QString, void (*)(const TJobInput&, TResourcePack&)> kJobs = {
    {"cursors", MakeCursors}, //
    {"files", CopyFiles},     {"icons", MakeIcons}, {"pictures", MakePictures}, {"themes", MakeThemes},
};

} // namespace

int main(int argc, char** argv)
{
    const QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"resources", "The folder of the tables.", "folder"},
                       {"rcc", "The resource compiler.", "program"},
                       {"glyph-font", "The icon font.", "file"},
                       {"glyph-names", "The names of its glyphs.", "file"}});
    parser.addPositionalArgument("job", "One of: " + kJobs.keys().join(", "));
    parser.addPositionalArgument("pack", "The .rcc file to write.");
    parser.process(application);

    const QStringList arguments = parser.positionalArguments();
    // showHelp ends the process, so the lookup below always finds a job.
    if (arguments.size() != 2 || !kJobs.contains(arguments[0]))
        parser.showHelp(EXIT_FAILURE);

    TResourcePack pack;
    // An option that was not given arrives here as an empty string.
    kJobs[arguments[0]]({parser.value("resources"), parser.value("glyph-font"), parser.value("glyph-names")}, pack);
    // Writing must wait until the job has added everything, because Write reads the collected
    // files without a lock.
    pack.Write(parser.value("rcc"), arguments[1]);
}
