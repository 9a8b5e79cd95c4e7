/*
 * Checks the installation of the factory document templates and the creation of documents from
 * them. A value in the active settings records that the installation was done, so removing it
 * makes the next setup call act like a first start. The tests work on the real template folder and
 * settings of the application, where changes stay behind for the tests that follow.
 */
#include "app/sonarix_application.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/tool/desktop/app_folders.h"
#include "wave/document/wave.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

QStringList Names(const TTemplateItemTexts& texts)
{
    QStringList names;
    for (int i = 0; i < int(texts.ranks.size()); ++i) {
        // Each text carries its rank, which must equal its position: 0, 1, 2 without gaps or
        // repeats. The list is still returned when this fails, so the caller's comparison also
        // shows the names.
        EXPECT_EQ(texts.ranks[size_t(i)].second, i);
        names << texts.ranks[size_t(i)].first;
    }
    return names;
}

TEST(FactoryTemplates, AreInstalledOnceAndTheirOrderIsKeptPerKind)
{
    TSonarixApplication& application = *TSonarixApplication::GetInstance();
    QSettings& settings = application.GetActiveSettings();
    settings.remove("FactoryTemplates2");
    const QString folder = GetAppFolderFileLatin1("Presets/Templates/").ToQString();
    const QString mono = folder + "Wave/Mono 44.1k 16 bit.aft";
    // Prepares both cases of a first start: one template that is absent, and below one that exists
    // with other contents.
    QFile::remove(mono);
    const QString stale = folder + "Wave/Stereo 96k 24 bit.aft";
    QDir().mkpath(folder + "Wave");
    {
        // The scope closes the file, so its five bytes are on disk before the setup looks at the
        // folder.
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("stale");
    }

    application.SetupFactoryDocTemplates();
    EXPECT_TRUE(settings.value("FactoryTemplates2").toBool());
    EXPECT_TRUE(QFile::exists(mono));
    // "stale" is 5 bytes long, so any other size shows that the file was written anew.
    EXPECT_NE(QFile(stale).size(), 5) << "a same-named file is replaced";
    EXPECT_EQ(Names(application.TemplateItemTexts(kDocAudioMontage)),
              (QStringList{"CD Standard", "2 Tracks 44.1k", "2 Tracks 96k", "Mid-Side Tracks 44.1k", "Surround 44.1k",
                           "8 Channels 44.1k"}));
    // value(0) gives an empty string for an empty list, so a missing list fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(Names(application.TemplateItemTexts(kDocBatch)).value(0), "R128 Loudness Norm + 44.1k Out");
    EXPECT_TRUE(application.TemplateItemTexts(kDocPodcast).ranks.empty());

    // Later starts copy nothing, so what the user deleted stays deleted.
    QFile::remove(mono);
    // The setting is now true, so this call must leave the folder as it is.
    application.SetupFactoryDocTemplates();
    EXPECT_FALSE(QFile::exists(mono));
    EXPECT_EQ(Names(application.TemplateItemTexts(kDocWave)).size(), 5);
}

TEST(FactoryTemplates, AnAudioFileTemplateCreatesAnUntitledAudioFileOfItsFormat)
{
    TSonarixApplication& application = *TSonarixApplication::GetInstance();
    // The test above leaves the mono template deleted, and with the setting still true the setup
    // would not bring it back.
    application.GetActiveSettings().remove("FactoryTemplates2");
    application.SetupFactoryDocTemplates();
    TDocManager& manager = *TDocManager::GetInstance();
    TDocFactory* factory = manager.GetFactory(kDocWave);
    ASSERT_NE(factory, nullptr);
    const struct {
        const char* name;
        int rate;
        int channels;
        // The depth code is negative for floating point: 24 means 24 bit integer samples and -32
        // means 32 bit float.
        int depth;
    } cases[] = {
        {"Stereo 96k 24 bit", 96000, 2, 24},
        {"Stereo 44.1k 32 bit float", 44100, 2, -32},
        {"Mono 44.1k 16 bit", 44100, 1, 16},
    };
    for (const auto& item : cases) {
        // The reference holds the document for one turn of the loop; the wave pointer below is a
        // plain view of the same object and owns nothing.
        const TRef<TDocument> document =
            manager.CreateDocument(nullptr, factory, 1, factory->GetTemplateFile(item.name), false, 0, {});
        auto* wave = dynamic_cast<TWave*>(document.get());
        ASSERT_NE(wave, nullptr) << item.name;
        EXPECT_EQ(wave->GetSamplePattern().sampleRate, item.rate) << item.name;
        EXPECT_EQ(wave->GetSamplePattern().channels.count, item.channels) << item.name;
        EXPECT_EQ(wave->GetSamplePattern().DepthCode(), item.depth) << item.name;
        // The document is made from a file and must still not count as that file.
        EXPECT_TRUE(wave->IsUntitled()) << item.name;
    }
}

} // namespace
